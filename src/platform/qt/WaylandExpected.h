#pragma once

#include <functional>
#include <string>

namespace zuvo {

// Whether Qt, about to start, will take the Wayland platform: the first of
// the platforms QT_QPA_PLATFORM names, or, when it names none, a Wayland
// display to connect to (Qt's default tries Wayland first). `env` reads an
// environment variable, empty when unset; `exists` tests a path. Asked
// before the QApplication exists, since what depends on it must be set
// before then.
bool waylandExpected(const std::function<std::string(const char*)>& env,
                     const std::function<bool(const std::string&)>& exists);
bool waylandExpected();

} // namespace zuvo
