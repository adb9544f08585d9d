#include "panel/PanelArt.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdint>
#include <functional>

namespace zuvo {

namespace {

const QColor kButtonFace(192, 192, 192);

QPixmap buttonPicture(const std::function<void(QPainter&)>& draw) {
    QPixmap pm(21, 17);
    pm.fill(kButtonFace);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    draw(p);
    return pm;
}

// A triangle pointing left or right, its flat side at x, 5 px wide, 9 high,
// centred on the picture's middle row.
void triangle(QPainter& p, int x, bool right) {
    for (int k = 0; k < 5; ++k) {
        const int half = 4 - k;
        const int col = right ? x + k : x - k;
        p.drawRect(col, 8 - half, 1, 2 * half + 1);
    }
}

} // namespace

QPixmap PanelArt::background() {
    QImage img(196, 281, QImage::Format_RGB32);
    // A fixed generator, so the texture is the same at every start.
    uint32_t seed = 0x2545F491u;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>((seed >> 24) % 29) - 14;
            const int shade = (y * 18) / img.height();
            line[x] = qRgb(qBound(0, 104 + grain - shade, 255), qBound(0, 96 + grain - shade, 255),
                           qBound(0, 196 + grain - shade / 2, 255));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont logo(QStringLiteral("DejaVu Sans"));
    logo.setPixelSize(12);
    logo.setBold(true);
    logo.setItalic(true);
    p.setFont(logo);
    p.setPen(QColor(40, 30, 110));
    p.drawText(QPoint(6, 15), QStringLiteral("Zuvo"));
    p.setPen(QColor(235, 230, 255));
    p.drawText(QPoint(5, 14), QStringLiteral("Zuvo"));
    return QPixmap::fromImage(img);
}

QPixmap PanelArt::reversePicture() {
    return buttonPicture([](QPainter& p) {
        p.drawRect(4, 4, 2, 9);
        triangle(p, 11, false);
        triangle(p, 16, false);
    });
}

QPixmap PanelArt::playPicture() {
    return buttonPicture([](QPainter& p) { triangle(p, 8, true); });
}

QPixmap PanelArt::forwardPicture() {
    return buttonPicture([](QPainter& p) {
        triangle(p, 4, true);
        triangle(p, 9, true);
        p.drawRect(15, 4, 2, 9);
    });
}

} // namespace zuvo
