/*
 * Paints a push button by hand: the face, a two-pixel bevel, then a centred picture or, without
 * one, the caption. The picture is either a fixed pixmap or the cached result of a function that
 * draws it for a pixel ratio. paintEvent calls that function again when it paints at another
 * ratio.
 */
#include "panel/PanelButton.h"

#include <QPaintEngine>
#include <QPainter>

namespace zuvo {

namespace {

// The face of a standard button.
const QColor kDefaultFace(212, 208, 200);

} // namespace

PanelButton::PanelButton(QWidget* parent) : QAbstractButton(parent), m_face(kDefaultFace) {
    // Tab reaches the button, but a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void PanelButton::setPicture(const QPixmap& picture) {
    // Otherwise paintEvent could replace the fixed picture with a drawn one.
    m_drawPicture = nullptr;
    m_picture = picture;
    update();
}

void PanelButton::setPicture(std::function<QPixmap(qreal ratio)> draw) {
    m_drawPicture = std::move(draw);
    // An empty function clears the picture, which brings the caption back.
    m_picture = m_drawPicture ? m_drawPicture(devicePixelRatioF()) : QPixmap();
    update();
}

void PanelButton::setFaceColour(const QColor& colour) {
    m_face = colour;
    update();
}

void PanelButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const bool down = isDown();
    p.fillRect(r, m_face);
    const int w = r.width(), h = r.height();
    // Two-pixel bevel: light above and left, dark below and right; reversed
    // while pressed.
    const QColor outerLight = down ? Qt::black : Qt::white;
    const QColor outerDark = down ? Qt::white : Qt::black;
    const QColor innerLight = down ? QColor(128, 128, 128) : m_face.lighter(110);
    const QColor innerDark = down ? m_face.lighter(110) : QColor(128, 128, 128);
    p.setPen(outerLight);
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(outerDark);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(innerLight);
    p.drawLine(1, 1, w - 3, 1);
    p.drawLine(1, 1, 1, h - 3);
    p.setPen(innerDark);
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);

    const int shift = down ? 1 : 0;
    // The ratio of what is painted on: the screen's, or an image's when the
    // button is rendered into one.
    const qreal ratio = p.paintEngine()->paintDevice()->devicePixelRatioF();
    // The function must return a pixmap that carries the ratio asked for, or every paint would
    // draw it again.
    if (m_drawPicture && m_picture.devicePixelRatio() != ratio)
        m_picture = m_drawPicture(ratio);
    if (!m_picture.isNull()) {
        const QSize size = m_picture.deviceIndependentSize().toSize();
        // Worked out in logical pixels: a 21 x 17 picture on a 25 x 19 button sits at (2, 1), or
        // (3, 2) while pressed.
        const QPoint at((w - size.width()) / 2 + shift, (h - size.height()) / 2 + shift);
        // Keeps a large or shifted picture off the bevel.
        p.setClipRect(r.adjusted(2, 2, -2, -2));
        p.drawPixmap(at, m_picture);
        return;
    }
    p.setPen(isEnabled() ? Qt::black : QColor(128, 128, 128));
    p.setFont(font());
    p.drawText(r.translated(shift, shift), Qt::AlignCenter, text());
}

} // namespace zuvo
