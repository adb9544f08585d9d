#include "shell/Registration.h"

#include "platform/MessageBox.h"
#include "platform/posix/FileSystem.h"
#include "shell/core/mdlRegist.h"

#include <QString>

#include <filesystem>
#include <system_error>

namespace zuvo {

void RunRegistration(ClassStore& store, MessageBox& box, QWidget* parent,
                     const std::string& exePath) {
    const RegistrationResult result = RegisterListFiles(store, exePath);
    if (!result.succeeded)
        box.Show(parent, QString::fromStdString(result.message), QString::fromUtf8(kAppTitle),
                 MessageBox::Buttons::Ok);
}

namespace {

void registerAtStart(ClassStore& store, MessageBox& box, QWidget* parent,
                     const std::string& exePath, const std::string& markPath) {
    const RegistrationResult result = RegisterListFiles(store, exePath);
    std::string marked;
    const bool shownBefore = fs::readFile(markPath, marked) && marked == exePath;
    std::error_code ignored;
    if (result.succeeded) {
        if (shownBefore)
            std::filesystem::remove(markPath, ignored);
        return;
    }
    if (shownBefore)
        return;
    // Where the mark cannot be written the failure is shown at every start.
    std::filesystem::create_directories(fs::folderOf(markPath), ignored);
    fs::replaceFile(markPath, exePath);
    box.Show(parent, QString::fromStdString(result.message), QString::fromUtf8(kAppTitle),
             MessageBox::Buttons::Ok);
}

} // namespace

void CheckAssociation(ClassStore& store, MessageBox& box, QWidget* parent,
                      const std::string& exePath, const std::string& markPath) {
    if (AssociationNeedsRegistration(store, exePath))
        registerAtStart(store, box, parent, exePath, markPath);
}

} // namespace zuvo
