#pragma once

#include "shell/core/mdlRegist.h"

#include <string>
#include <thread>

namespace zuvo {

class ClassStore;

// The association step of the panel's load handler, made ahead on a thread
// of its own while the panel is built: the check and, when it finds another
// command than exePath, the registration. A first start's registration
// writes several files; made here, the load handler only takes the outcome
// and tells a failure as it tells its own. Nothing else may use the store
// until the outcome is taken.
class AssociationCheckAhead {
public:
    struct Outcome {
        bool registered = false; // the check asked for the registration
        RegistrationResult result{true, {}};
    };

    // Starts the thread.
    AssociationCheckAhead(ClassStore& store, std::string exePath);
    // Waits for the thread.
    ~AssociationCheckAhead();
    AssociationCheckAhead(const AssociationCheckAhead&) = delete;
    AssociationCheckAhead& operator=(const AssociationCheckAhead&) = delete;

    // Waits for the thread; the store is the caller's again from here on.
    Outcome take();

private:
    Outcome m_outcome;
    std::thread m_thread;
};

} // namespace zuvo
