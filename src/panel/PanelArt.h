#pragma once

#include <QPixmap>

namespace zuvo {

// The panel's pictures, drawn at run time: the background, the three
// transport button pictures and the window icon.
class PanelArt {
public:
    // 196 x 281: a fine-grained bluish-violet texture with a small "Zuvo"
    // logo in its top-left corner.
    static QPixmap background();
    // 21 x 17 each, on the buttons' silver face.
    static QPixmap reversePicture(); // a bar and two left-pointing triangles
    static QPixmap playPicture();    // a right-pointing triangle
    static QPixmap forwardPicture(); // two right-pointing triangles and a bar
};

} // namespace zuvo
