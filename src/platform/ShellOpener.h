#pragma once

#include <QString>

namespace zuvo {

// Hands a file or an address to the desktop's opener ("open" verb).
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // target: a local path or a URL such as "mailto:…"; false when refused.
    virtual bool open(const QString& target) = 0;
};

} // namespace zuvo
