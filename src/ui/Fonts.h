#pragma once

#include <QFont>
#include <QStringList>

namespace zuvo {

// The families the windows ask for, in order: the panel's own face first,
// then Japanese faces found on Linux desktops, so the Japanese texts render.
QStringList zuvoFontFamilies();

// The font of the panel and the dialogs at the given size.
QFont zuvoFont(double pointSize, bool bold);

} // namespace zuvo
