#pragma once

#include <string>

class QWidget;

namespace zuvo {

class AssociationCheckAhead;
class ClassStore;
class MessageBox;

// The Click handler of mnRegist: registers Zuvo at exePath as the program
// that opens list files, and tells the user when that failed.
void runRegistration(ClassStore& store, MessageBox& box, QWidget* parent,
                     const std::string& exePath);

// The association step of the panel's load handler: runs the registration
// when ".zvl" does not open with exactly exePath. A failure is shown once,
// not at every start of the same program, since nothing the user does at a
// start mends it (the menu item still tries and tells). markPath remembers
// the program whose registration failed; a success forgets it.
void checkAssociation(ClassStore& store, MessageBox& box, QWidget* parent,
                      const std::string& exePath, const std::string& markPath);
// The same step, made ahead: tells the outcome as the step above does.
void checkAssociation(AssociationCheckAhead& ahead, MessageBox& box, QWidget* parent,
                      const std::string& exePath, const std::string& markPath);

} // namespace zuvo
