/*
 * Runs the association check on a worker thread and hands over its outcome after a join, which is
 * what makes reading m_outcome without a lock sound.
 */
#include "shell/core/AssociationCheckAhead.h"

#include <utility>

namespace zuvo {

// m_outcome is declared before m_thread, so it exists before the thread can write it.
AssociationCheckAhead::AssociationCheckAhead(ClassStore& store, std::string exePath)
    : m_thread([this, &store, exePath = std::move(exePath)] {
          if (associationNeedsRegistration(store, exePath))
              m_outcome = {true, registerListFiles(store, exePath)};
      }) {}

AssociationCheckAhead::~AssociationCheckAhead() {
    if (m_thread.joinable())
        m_thread.join();
}

AssociationCheckAhead::Outcome AssociationCheckAhead::take() {
    if (m_thread.joinable())
        m_thread.join();
    return m_outcome;
}

} // namespace zuvo
