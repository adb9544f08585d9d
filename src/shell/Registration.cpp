#include "shell/Registration.h"

#include "platform/MessageBox.h"
#include "platform/posix/FileSystem.h"
#include "shell/core/AssociationCheckAhead.h"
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

// Tells a registration's outcome at a start: a failure is told once for the
// program at exePath, until a registration succeeds.
void tellAtStart(const RegistrationResult& result, MessageBox& box, QWidget* parent,
                 const std::string& exePath, const std::string& markPath) {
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
        tellAtStart(registerListFiles(store, exePath), box, parent, exePath, markPath);
}

void checkAssociation(AssociationCheckAhead& ahead, MessageBox& box, QWidget* parent,
                      const std::string& exePath, const std::string& markPath) {
    if (const AssociationCheckAhead::Outcome made = ahead.take(); made.registered)
        tellAtStart(made.result, box, parent, exePath, markPath);
}

} // namespace zuvo
