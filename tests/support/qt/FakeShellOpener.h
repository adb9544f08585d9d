#pragma once

#include "platform/ShellOpener.h"

#include <QString>
#include <vector>

namespace zuvo::test {

// Records what would be handed to the desktop's opener, and answers `result`.
class FakeShellOpener : public ShellOpener {
public:
    bool open(const QString& target) override;

    std::vector<QString> targets;
    bool result = true;
};

} // namespace zuvo::test
