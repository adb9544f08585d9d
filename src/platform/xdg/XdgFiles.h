#pragma once

#include <optional>
#include <string>

namespace zuvo {

// Whole-file reads and writes of the association's files, through GLib.

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> readXdgFile(const std::string& path);
// Replaces the file in one step, creating its folder first.
bool writeXdgFile(const std::string& path, const std::string& bytes);

} // namespace zuvo
