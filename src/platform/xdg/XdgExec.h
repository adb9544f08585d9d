#pragma once

#include <optional>
#include <string>

namespace zuvo {

// Translation between an open command in the registry's form (a program
// path, unquoted even with spaces, then a space and "%1" in double quotes)
// and the Exec= value of a desktop entry, before the key file's own
// escaping of backslashes and newlines.

// One argument as the Desktop Entry standard wants it: in double quotes
// (with ", `, $ and \ escaped) when it holds a reserved character, and with
// every "%" doubled so that no file name or path can become a field code.
std::string quoteExecArgument(const std::string& arg);

// The Exec= value that runs the command's program with the opened file as
// its one argument. A command without the trailing quoted "%1" is taken
// whole as the program, which also gets the file appended (as the registry
// does for such a command). Nothing for an empty program or one holding a
// NUL.
std::optional<std::string> execFromOpenCommand(const std::string& command);

// The registry form of an Exec= value: the program unquoted, then each
// argument after a space; file field codes (%f %F %u %U) become a quoted
// "%1", the other field codes are dropped and "%%" is "%". Nothing when
// the value is not valid.
std::optional<std::string> openCommandFromExec(const std::string& exec);

} // namespace zuvo
