/*
 * Logs each target before answering, so refused opens are recorded too.
 */
#include "support/qt/FakeShellOpener.h"

namespace zuvo::test {

bool FakeShellOpener::open(const QString& target) {
    targets.push_back(target);
    return result;
}

} // namespace zuvo::test
