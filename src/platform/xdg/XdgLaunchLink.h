#pragma once

#include <optional>
#include <string>

namespace zuvo {

// Program paths that a desktop entry cannot name as they are, and the link
// through which Zuvo registers itself then.

// True when path can stand in Exec= as itself. GIO looks the program up
// before it turns "%%" into "%", so a "%" makes it refuse the entry; a key
// file holds only UTF-8; the entry validator refuses control characters
// except the tab and line breaks that have key-file escapes.
bool execAcceptsPath(const std::string& path);

// The link with a clean name in Zuvo's data folder: <dataHome>/zuvo/bin/zuvo.
std::string launchLinkPath(const std::string& dataHome);
// Points the link at program (replacing a link that points elsewhere) and
// answers its path; nothing when it cannot be made or its own path is not
// one Exec= accepts.
std::optional<std::string> makeLaunchLink(const std::string& dataHome, const std::string& program);
// When path is that link, the program it points at.
std::optional<std::string> launchLinkTarget(const std::string& dataHome, const std::string& path);

// A value for g_key_file_set_value: the key file's escapes for backslash,
// line breaks and every tab (g_key_file_set_string escapes only leading
// ones, and the validator refuses a raw tab).
std::string escapeKeyFileValue(const std::string& value);

} // namespace zuvo
