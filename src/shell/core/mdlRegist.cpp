/*
 * Writes the keys that tie an extension to a program and reads them back as a command line.
 * Registration and the start-up check meet in the open command: what AssociateExt writes for
 * exePath, GetOpenCommand with an empty file must reduce to exePath again.
 */
#include "shell/core/mdlRegist.h"

#include "shell/core/mdlReg.h"

namespace zuvo {

namespace {

std::string withDot(const std::string& extension) {
    if (extension.empty() || extension[0] != '.')
        return "." + extension;
    return extension;
}

} // namespace

bool AssociateExt(ClassStore& root, const std::string& extension, const std::string& progId,
                  const std::string& description, const std::string& iconFile, int16_t iconIndex,
                  const std::string& commandExe) {
    const std::string ext = withDot(extension);
    const std::string iconData = iconFile + "," + std::to_string(iconIndex);
    const std::string commandData = commandExe + " \"%1\"";
    // Every write is attempted, whatever became of the ones before it.
    bool ok = RegSetString(root, ext, "", progId);
    // The call stands left of && so that an earlier failure does not skip it.
    ok = RegSetString(root, progId, "", description) && ok;
    ok = RegSetString(root, progId + "\\DefaultIcon", "", iconData) && ok;
    ok = RegSetString(root, progId + "\\Shell\\open\\command", "", commandData) && ok;
    return ok;
}

// With "/opt/zuvo "%1"" stored and an empty file, the %1 goes and leaves "/opt/zuvo """; the cut
// at the empty quotes and the trim then give "/opt/zuvo".
std::string GetOpenCommand(ClassStore& root, const std::string& extension,
                           const std::string& file) {
    const std::string ext = withDot(extension);
    std::string progId = RegGetString(root, ext, "");
    if (const auto nul = progId.find('\0'); nul != std::string::npos)
        progId.erase(nul);

    std::string result;
    if (!progId.empty()) {
        // Written as "Shell" above; the store ignores letter case in keys.
        const std::string command = RegGetString(root, progId + "\\shell\\open\\command", "");
        if (!command.empty()) {
            if (const auto at = command.find("%1"); at != std::string::npos)
                result = command.substr(0, at) + file + command.substr(at + 2);
            else
                result = command + " " + file;
        }
    }
    // Everything from the empty quotes on is dropped, later arguments included.
    if (const auto quotes = result.find("\"\""); quotes != std::string::npos)
        result.erase(quotes);
    const auto last = result.find_last_not_of(' ');
    // A result of nothing but spaces gives npos and becomes empty.
    result.erase(last == std::string::npos ? 0 : last + 1);
    return result;
}

RegistrationResult registerListFiles(ClassStore& root, const std::string& exePath) {
    if (AssociateExt(root, "zvl", "Zuvo", "Zuvo List", exePath, 1, exePath))
        return {true, {}};
    return {false, kRegistrationFailedText};
}

bool associationNeedsRegistration(ClassStore& root, const std::string& exePath) {
    return GetOpenCommand(root, "zvl", "") != exePath;
}

} // namespace zuvo
