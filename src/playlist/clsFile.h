#pragma once

#include <string>

namespace zuvo {

// One playlist entry: the path of a media file exactly as it was added.
class clsFile {
public:
    std::string sFile;
};

} // namespace zuvo
