#pragma once

#include <string>

namespace zuvo {

// Zuvo's two icons, 32 x 32 in at most 16 colours, as XPM data (drawn by
// resources/icons/make_icons.py). Index 0 is the application icon, index 1
// the list-file icon. Qt takes the XPM directly: QPixmap(appIconXpm()).
const char* const* appIconXpm();
const char* const* listIconXpm();
// The icon at that index, or nullptr for any other index.
const char* const* iconXpm(int index);

// An XPM image as a palette PNG file (bytes), or "" when the XPM is not one
// this reader understands (one character per pixel, "#RRGGBB" or "None").
std::string pngFromXpm(const char* const* xpm);

} // namespace zuvo
