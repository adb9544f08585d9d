/*
 * Draws a sunken box and turns presses and drags on its inner area into signals in twips. The
 * inner widget is inset by the border and clips the label. The label lets the mouse through, so
 * events land on the inner widget, where the frame, installed as its event filter, converts and
 * emits them.
 */
#include "panel/BarFrame.h"

#include "ui/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace zuvo {

namespace {

const QColor kFace(212, 208, 200);

int buttonBits(Qt::MouseButtons buttons) {
    int bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= 1;
    if (buttons & Qt::RightButton)
        bits |= 2;
    if (buttons & Qt::MiddleButton)
        bits |= 4;
    return bits;
}

} // namespace

BarFrame::BarFrame(QWidget* parent)
    : QWidget(parent), m_inner(new QWidget(this)), m_label(new QWidget(m_inner)) {
    QPalette pal = m_inner->palette();
    pal.setColor(QPalette::Window, kFace);
    m_inner->setPalette(pal);
    m_inner->setAutoFillBackground(true);
    m_inner->installEventFilter(this);
    m_label->setAutoFillBackground(true);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BarFrame::setLabelColour(const QColor& colour) {
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::Window, colour);
    m_label->setPalette(pal);
}

QColor BarFrame::labelColour() const {
    return m_label->palette().color(QPalette::Window);
}

bool BarFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_inner)
        return QWidget::eventFilter(watched, event);
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Relative to the inner widget, because the event was sent to it; the frame's border is not
    // counted.
    const QPointF at = mouse->position();
    const float x = Twips::atPointer(at.x());
    const float y = Twips::atPointer(at.y());
    // A press carries the one button that caused it, a move carries the buttons held: left and
    // middle together give 1 | 4 = 5.
    if (event->type() == QEvent::MouseButtonPress)
        emit mouseDown(buttonBits(mouse->button()), x, y);
    else
        emit mouseMove(buttonBits(mouse->buttons()), x, y);
    return true;
}

// This hides a non-virtual QWidget method, so it runs only for calls made through a BarFrame. A
// hidden widget gets its resize event only when shown, hence the inner area is placed here as
// well.
void BarFrame::setGeometry(const QRect& outer) {
    QWidget::setGeometry(outer);
    m_inner->setGeometry(rect().adjusted(Border, Border, -Border, -Border));
}

// Covers size changes that do not pass through setGeometry above, such as resize() or a layout.
void BarFrame::resizeEvent(QResizeEvent*) {
    m_inner->setGeometry(rect().adjusted(Border, Border, -Border, -Border));
}

void BarFrame::mousePressEvent(QMouseEvent* event) {
    // The border belongs to the frame: a press there does not reach the window.
    event->accept();
}

void BarFrame::paintEvent(QPaintEvent*) {
    // The sunken two-pixel border of a picture box.
    QPainter p(this);
    const int w = width(), h = height();
    p.setPen(QColor(128, 128, 128));
    // Both ends of a line are painted, so the grey edges stop at w - 2 and h - 2 and leave two
    // corner pixels to the white edges.
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(Qt::white);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(1, 1, w - 3, 1);
    p.drawLine(1, 1, 1, h - 3);
    p.setPen(kFace);
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
}

} // namespace zuvo
