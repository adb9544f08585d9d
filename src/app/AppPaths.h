#pragma once

#include <functional>
#include <string>

namespace zuvo {

// Where Zuvo keeps its files. A portable copy (a file named Zuvo.ini is in
// the executable's folder; the build puts an empty one beside the built
// executable) keeps everything beside the executable. Any other copy keeps
// Zuvo.ini in $XDG_CONFIG_HOME/zuvo and uses $XDG_DATA_HOME/zuvo wherever
// the executable's folder would hold lists, however writable its own
// folder is.
struct AppPaths {
    std::string exePath;   // the executable's own absolute path
    std::string exeFolder; // its folder
    std::string appFolder; // stands for the executable's folder in list-folder defaults
    std::string iniPath;   // the settings file

    // Paths for an executable at exePath; getenv answers environment
    // variables.
    static AppPaths resolve(const std::string& exePath,
                            const std::function<const char*(const char*)>& getenv);
    // Paths of the running process.
    static AppPaths detect();
    // The running executable's absolute path (/proc/self/exe).
    static std::string currentExecutable();
};

} // namespace zuvo
