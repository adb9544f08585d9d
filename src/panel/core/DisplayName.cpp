/*
 * Cuts a path down to a row's text; the helpers pass views into the caller's string, and only the
 * result is copied.
 */
#include "panel/core/DisplayName.h"

#include "platform/posix/FileSystem.h"

#include <string_view>

namespace zuvo {

namespace {

std::string_view lastComponent(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view cutExtension(std::string_view name, bool showExtension) {
    if (showExtension)
        return name;
    // The last dot counts: "a.tar.gz" becomes "a.tar", and ".name" becomes empty.
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

} // namespace

std::string displayNameFromPath(const std::string& sFile, bool showExtension) {
    return std::string(cutExtension(lastComponent(sFile), showExtension));
}

std::string displayNameFromFileSystem(const std::string& sFile, bool showExtension) {
    const std::string_view name = lastComponent(sFile);
    // The empty test must come first, since front() needs a character; both tests also spare the
    // file system a lookup.
    if (name.empty() || name.front() == '.')
        return {};
    // Links are followed; a folder, a device or a missing file lists no name.
    if (!fs::isRegularFile(sFile))
        return {};
    return std::string(cutExtension(name, showExtension));
}

} // namespace zuvo
