#pragma once

#include <string>

namespace zuvo {

// Makes desktopId the default application of type in the mimeapps.list at
// path: first among the added associations, the only default, and no longer
// removed. Everything else in the file is kept; a missing file is started
// afresh, a damaged one is left alone (false).
bool setDefaultApplication(const std::string& path, const std::string& type,
                           const std::string& desktopId);

} // namespace zuvo
