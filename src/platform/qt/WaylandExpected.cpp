/*
 * Predicts the platform from environment variables and one path test; the overload without
 * arguments supplies the process's real getenv and stat.
 */
#include "platform/qt/WaylandExpected.h"

#include <cstdlib>
#include <sys/stat.h>

namespace zuvo {

bool waylandExpected(const std::function<std::string(const char*)>& env,
                     const std::function<bool(const std::string&)>& exists) {
    const std::string platforms = env("QT_QPA_PLATFORM");
    if (!platforms.empty()) {
        // "wayland-egl;xcb" yields "wayland-egl" and true, "xcb;wayland" yields "xcb" and false.
        // Without a ';', find gives npos and substr takes the whole value.
        const std::string first = platforms.substr(0, platforms.find(';'));
        return first.rfind("wayland", 0) == 0;
    }
    if (!env("WAYLAND_DISPLAY").empty() || !env("WAYLAND_SOCKET").empty())
        return true;
    // libwayland's default display.
    const std::string runtime = env("XDG_RUNTIME_DIR");
    return !runtime.empty() && exists(runtime + "/wayland-0");
}

bool waylandExpected() {
    return waylandExpected(
        [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value ? value : "");
        },
        [](const std::string& path) {
            struct stat st {};
            return ::stat(path.c_str(), &st) == 0;
        });
}

} // namespace zuvo
