#include "shell/Registration.h"

#include "platform/MessageBox.h"
#include "platform/posix/FileSystem.h"
#include "shell/core/mdlRegist.h"

#include <QString>

namespace zuvo {

void runRegistration(ClassStore& store, MessageBox& box, QWidget* parent,
                     const std::string& exePath) {
    const RegistrationResult result = registerListFiles(store, exePath);
    if (!result.succeeded)
        box.show(parent, QString::fromStdString(result.message), QString::fromUtf8(kAppTitle),
                 MessageBox::Buttons::Ok);
}

namespace {

void registerAtStart(ClassStore& store, MessageBox& box, QWidget* parent,
                     const std::string& exePath, const std::string& markPath) {
    const RegistrationResult result = registerListFiles(store, exePath);
    std::string marked;
    const bool shownBefore = fs::readFile(markPath, marked) && marked == exePath;
    if (result.succeeded) {
        if (shownBefore)
            fs::removeFile(markPath);
        return;
    }
    if (shownBefore)
        return;
    // Where the mark cannot be written the failure is shown at every start.
    fs::MakeFolders(fs::folderOf(markPath));
    fs::replaceFile(markPath, exePath);
    box.show(parent, QString::fromStdString(result.message), QString::fromUtf8(kAppTitle),
             MessageBox::Buttons::Ok);
}

} // namespace

void checkAssociation(ClassStore& store, MessageBox& box, QWidget* parent,
                      const std::string& exePath, const std::string& markPath) {
    if (associationNeedsRegistration(store, exePath))
        registerAtStart(store, box, parent, exePath, markPath);
}

} // namespace zuvo
