/*
 * Works out where the settings file and the lists are kept. detect hands the executable's path and
 * the process environment to resolve, which looks for Zuvo.ini beside the executable and, where
 * there is none, builds both paths from the XDG variables. The paths are only composed here; no
 * folder is created.
 */
#include "app/AppPaths.h"

#include "platform/posix/FileSystem.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace zuvo {

namespace {

std::string xdgFolder(const std::function<const char*(const char*)>& getenv, const char* var,
                      const char* homeRelative) {
    const char* v = getenv(var);
    // The XDG rules ignore relative values.
    if (v && v[0] == '/')
        return v;
    const char* home = getenv("HOME");
    return std::string(home ? home : "") + homeRelative;
}

} // namespace

AppPaths AppPaths::resolve(const std::string& exePath,
                           const std::function<const char*(const char*)>& getenv) {
    AppPaths p;
    p.exePath = exePath;
    p.exeFolder = fs::folderOf(exePath);
    const std::string portableIni = p.exeFolder + "/Zuvo.ini";
    if (fs::fileexists(portableIni)) {
        p.appFolder = p.exeFolder;
        p.iniPath = portableIni;
    } else {
        p.appFolder = xdgFolder(getenv, "XDG_DATA_HOME", "/.local/share") + "/zuvo";
        p.iniPath = xdgFolder(getenv, "XDG_CONFIG_HOME", "/.config") + "/zuvo/Zuvo.ini";
    }
    return p;
}

std::string AppPaths::currentExecutable() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        // readlink cuts a long target without an error, so a result that fills the buffer may be
        // incomplete: 4096 bytes back means another try with 8192.
        if (static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

AppPaths AppPaths::detect() {
    return resolve(currentExecutable(), [](const char* name) { return std::getenv(name); });
}

} // namespace zuvo
