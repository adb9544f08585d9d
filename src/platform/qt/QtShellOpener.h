#pragma once

#include "platform/ShellOpener.h"

#include <QUrl>

namespace zuvo {

// Opens files and addresses with the desktop's default program
// (QDesktopServices, which hands them to xdg-open or the desktop portal).
class QtShellOpener : public ShellOpener {
public:
    bool open(const QString& target) override;

    // What Open hands over: an http, https, mailto or file address as it
    // stands, an address beginning with "www." as http, anything else as a
    // local path, made absolute against the current folder. Empty for a
    // path that does not exist, which is refused without asking the desktop.
    static QUrl urlFor(const QString& target);
};

} // namespace zuvo
