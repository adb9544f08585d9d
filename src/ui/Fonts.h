#pragma once

#include <QFont>
#include <QStringList>

namespace zuvo {

// The families the windows ask for, in order: the panel's own face first,
// then Japanese faces found on Linux desktops, so the Japanese texts render.
QStringList zuvoFontFamilies();

// The families to tell the toolkit for a font that asks for the wanted ones,
// in order, and merges faces for characters its face lacks (the default):
// the toolkit draws with the same face and the same fallbacks as for the
// wanted list itself.
//
// A first family that the toolkit lacks costs a sort of all the system's
// fonts, each time a text of another script is first drawn, and is then
// passed over for the next family on the list that the toolkit has. That
// family is asked for in its place. The rest of the list orders the
// fallbacks, and is kept; but when no other family on it is installed, each
// of its places falls back to that same face, and the face is asked for
// alone: its fallbacks are then sorted only once a character is missing,
// where the whole list sorts them at once for each script. The list is kept
// whole when its first family is the toolkit's, when none is, when a family
// before the one taken may be the toolkit's under another of its names (a
// translated one), and when a family names its foundry.
QStringList familiesToAsk(const QStringList& wanted);

// The font of the panel and the dialogs at the given size.
QFont zuvoFont(double pointSize, bool bold);

} // namespace zuvo
