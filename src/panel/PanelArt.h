#pragma once

#include <QPixmap>

class QPainter;
class QPoint;
class QRect;

namespace zuvo {

// The panel's pictures, drawn at run time: the background and the three
// transport button pictures. Sizes are in logical pixels; each picture is
// drawn at the given device pixel ratio, so that it stays sharp on a scaled
// screen: the pixel art at 1, the same shapes drawn smoothly above it.
class PanelArt {
public:
    // 196 x 281: a fine-grained bluish-violet texture with a small "Zuvo"
    // logo in its top-left corner.
    static QPixmap background(qreal ratio = 1.0);
    static constexpr QSize BackgroundSize{196, 281};
    // The same background at ratio 1, with its top-left corner at `at`, as
    // far as it lies in `area`, painted straight onto `p`: no picture of it
    // is kept.
    static void paintBackground(QPainter& p, const QPoint& at, const QRect& area);
    // 21 x 17 each, on the buttons' silver face.
    static QPixmap reversePicture(qreal ratio = 1.0); // a bar and two left-pointing triangles
    static QPixmap playPicture(qreal ratio = 1.0);    // a right-pointing triangle
    static QPixmap forwardPicture(qreal ratio = 1.0); // two right-pointing triangles and a bar
};

} // namespace zuvo
