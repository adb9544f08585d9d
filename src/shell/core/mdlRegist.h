#pragma once

#include <cstdint>
#include <string>

namespace zuvo {

class ClassStore;

// The association of list files with Zuvo, on top of RegGetString and
// RegSetString.

// Writes the extension's program identifier, its description, its icon
// ("file,index") and its open command ("command" followed by a space and a
// quoted %1). All four writes are attempted; true only when all succeeded.
// The extension may be given with or without its leading ".".
bool AssociateExt(ClassStore& root, const std::string& extension, const std::string& progId,
                  const std::string& description, const std::string& iconFile, int16_t iconIndex,
                  const std::string& commandExe);

// The command line that would open file with the extension's registered
// program, or "". With an empty file this is the registered executable alone.
std::string GetOpenCommand(ClassStore& root, const std::string& extension, const std::string& file);

// What a registration did: whether it succeeded, and the text to show the
// user when it did not (empty on success).
struct RegistrationResult {
    bool succeeded = false;
    std::string message;
};

inline constexpr const char* kAppTitle = "Zuvo";
inline constexpr const char* kRegistrationFailedText = "関連付けに失敗しました。";

// Registers exePath as the program that opens ".zvl" files.
RegistrationResult registerListFiles(ClassStore& root, const std::string& exePath);

// True unless the command registered for ".zvl" is exactly exePath
// (case-sensitive), i.e. when start-up has to register again.
bool associationNeedsRegistration(ClassStore& root, const std::string& exePath);

} // namespace zuvo
