#pragma once

#include <optional>
#include <string>

namespace zuvo {

// Whole-file reads and writes of the association's files, through GLib.

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> readXdgFile(const std::string& path);
// How a file that is there already is replaced. Durable: in one step, once
// the new bytes are on the disk, so that a crash leaves the old or the new
// file whole. Quick: written over in place, without waiting for the disk,
// for a file whose old bytes are not worth that wait and that nothing
// reads meanwhile.
enum class XdgReplace { Durable, Quick };
// Writes the file, creating its folder first.
bool writeXdgFile(const std::string& path, const std::string& bytes,
                  XdgReplace replace = XdgReplace::Durable);

} // namespace zuvo
