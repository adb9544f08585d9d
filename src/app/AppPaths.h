#pragma once

#include <functional>
#include <string>

namespace zuvo {

// Where Zuvo keeps its files. A portable install (the executable's folder is
// writable or already holds Zuvo.ini, as the build folder does) keeps
// everything beside the executable; an installed copy keeps Zuvo.ini in
// $XDG_CONFIG_HOME/zuvo and uses $XDG_DATA_HOME/zuvo wherever the
// executable's folder would hold lists.
struct AppPaths {
    std::string exePath;   // the executable's own absolute path
    std::string exeFolder; // its folder
    std::string appFolder; // stands for the executable's folder in list-folder defaults
    std::string iniPath;   // the settings file

    // Paths for an executable at exePath; getenv answers environment
    // variables, folderWritable whether a folder accepts new files.
    static AppPaths Resolve(const std::string& exePath,
                            const std::function<const char*(const char*)>& getenv,
                            const std::function<bool(const std::string&)>& folderWritable);
    // Paths of the running process.
    static AppPaths Detect();
    // The running executable's absolute path (/proc/self/exe).
    static std::string CurrentExecutable();
};

} // namespace zuvo
