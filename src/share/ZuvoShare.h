#pragma once

#include <string>

class QIcon;

namespace zuvo {

// What the install lays out and the program carries too: the icons, rendered
// at build time from resources/icons/*.svg, and the desktop entry.

// The application icon in the sizes the program carries, for its windows.
QIcon appIcon();

// The association's two 32 x 32 pictures in at most 16 colours, as PNG
// file bytes: index 0 the application icon, 1 the list-file icon; "" for
// any other index.
std::string iconPng(int index);

// The desktop entry that the install lays out, as the build made it.
std::string installedDesktopEntry();

} // namespace zuvo
