#include "shell/Registration.h"

#include "platform/MessageBox.h"
#include "shell/core/mdlRegist.h"

#include <QString>

namespace zuvo {

void RunRegistration(ClassStore& store, MessageBox& box, QWidget* parent,
                     const std::string& exePath) {
    const RegistrationResult result = RegisterListFiles(store, exePath);
    if (!result.succeeded)
        box.Show(parent, QString::fromStdString(result.message), QString::fromUtf8(kAppTitle),
                 MessageBox::Buttons::Ok);
}

void CheckAssociation(ClassStore& store, MessageBox& box, QWidget* parent,
                      const std::string& exePath) {
    if (AssociationNeedsRegistration(store, exePath))
        RunRegistration(store, box, parent, exePath);
}

} // namespace zuvo
