#pragma once

#include <string>

namespace zuvo {

// The text of a playlist row, in the two variants the panel uses. Both cut
// the name before its last "." unless showExtension is set; a name without
// "." stays whole.

// From the path text: the part after the last "/" (the whole path when it
// holds none, empty when it ends in "/").
std::string displayNameFromPath(const std::string& sFile, bool showExtension);
// From the file system: the name under which the folder lists the file, that
// is the path's last component, when the path names an existing ordinary
// file (links followed) whose name is not hidden; empty otherwise.
std::string displayNameFromFileSystem(const std::string& sFile, bool showExtension);

} // namespace zuvo
