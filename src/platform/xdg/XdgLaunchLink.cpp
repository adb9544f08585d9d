/*
 * Decides whether a program path can stand in a desktop entry, and keeps a symbolic link under the
 * data folder for one that cannot. The link's path is fixed by the data folder alone, so making it
 * and resolving it later agree without stored state. Escaping a value for the key file is a
 * separate last step.
 */
#include "platform/xdg/XdgLaunchLink.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace zuvo {

bool execAcceptsPath(const std::string& path) {
    if (path.empty() || !g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr))
        return false;
    // Bytes are taken unsigned: as signed chars, the bytes of non-ASCII UTF-8 would be negative
    // and fall below 0x20.
    for (unsigned char c : path) {
        if (c == '%' || c == 0x7f)
            return false;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

std::string launchLinkPath(const std::string& dataHome) {
    return dataHome + "/zuvo/bin/zuvo";
}

std::optional<std::string> makeLaunchLink(const std::string& dataHome, const std::string& program) {
    namespace fs = std::filesystem;
    const std::string link = launchLinkPath(dataHome);
    if (dataHome.empty() || dataHome[0] != '/' || !execAcceptsPath(link))
        return std::nullopt;
    std::error_code ec;
    if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec).string() == program && !ec)
        return link;
    // An error here shows up later: without the folder, create_symlink fails and sets ec again.
    fs::create_directories(fs::path(link).parent_path(), ec);
    // Only a link of ours is replaced; anything else there stays.
    if (fs::is_symlink(link, ec))
        fs::remove(link, ec);
    fs::create_symlink(program, link, ec);
    if (ec || fs::read_symlink(link, ec).string() != program)
        return std::nullopt;
    return link;
}

std::optional<std::string> launchLinkTarget(const std::string& dataHome, const std::string& path) {
    if (path != launchLinkPath(dataHome))
        return std::nullopt;
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(path, ec).string();
    if (ec || target.empty())
        return std::nullopt;
    return target;
}

std::string escapeKeyFileValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case ' ':
            // Key file parsing drops blanks after the "=", so a leading space needs its escape: "
            // a b" becomes "\sa b".
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += value[i];
        }
    }
    return out;
}

} // namespace zuvo
