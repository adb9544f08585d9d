/*
 * Looks for the help page on disk and passes its path to the opener. openHelp gives findHelp the
 * process's current folder and the executable's, and the first candidate that is a regular file
 * wins.
 */
#include "shell/Help.h"

#include "platform/ShellOpener.h"
#include "platform/posix/FileSystem.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace zuvo {

std::string findHelp(const std::string& currentFolder, const std::string& exeFolder) {
    namespace sfs = std::filesystem;
    std::vector<sfs::path> candidates;
    // An empty folder is skipped, as it would give a path relative to the current folder.
    if (!currentFolder.empty())
        candidates.push_back(sfs::path(currentFolder) / "doc/readme.htm");
    if (!exeFolder.empty()) {
        candidates.push_back(sfs::path(exeFolder) / "doc/readme.htm");
        candidates.push_back(sfs::path(exeFolder) / ZUVO_HELP_FROM_EXE / "readme.htm");
    }
    for (const sfs::path& p : candidates) {
        const std::string path = p.lexically_normal().string();
        if (fs::isRegularFile(path))
            return path;
    }
    return std::string();
}

bool openHelp(ShellOpener& opener, const std::string& exeFolder) {
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    // With an error code current_path does not throw, for instance when the folder has been
    // deleted; the empty string then drops that candidate.
    const std::string page = findHelp(ec ? std::string() : current, exeFolder);
    if (page.empty())
        return false;
    return opener.open(QString::fromStdString(page));
}

} // namespace zuvo
