#include "panel/core/DisplayName.h"

#include "platform/posix/FileSystem.h"

namespace zuvo {

namespace {

std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string cutExtension(std::string name, bool showExtension) {
    if (showExtension)
        return name;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

} // namespace

std::string displayNameFromPath(const std::string& sFile, bool showExtension) {
    return cutExtension(lastComponent(sFile), showExtension);
}

std::string displayNameFromFileSystem(const std::string& sFile, bool showExtension) {
    const std::string name = lastComponent(sFile);
    if (name.empty() || name.front() == '.')
        return {};
    // Links are followed; a folder, a device or a missing file lists no name.
    if (!fs::isRegularFile(sFile))
        return {};
    return cutExtension(name, showExtension);
}

} // namespace zuvo
