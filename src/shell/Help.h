#pragma once

#include <string>

namespace zuvo {

class ShellOpener;

// The help page, doc/readme.htm: looked up under currentFolder first, then
// under the executable's folder, then where an install puts it beside the
// executable. Empty when none of them holds it.
std::string findHelp(const std::string& currentFolder, const std::string& exeFolder);

// Opens the help page found from the process's current folder with the
// desktop's opener; false when no page was found or the opener refused it.
bool openHelp(ShellOpener& opener, const std::string& exeFolder);

} // namespace zuvo
