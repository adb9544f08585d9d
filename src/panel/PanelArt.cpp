#include "panel/PanelArt.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QtMath>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace zuvo {

namespace {

const QColor kButtonFace(192, 192, 192);

// A pixmap of a logical size, drawn at a device pixel ratio; the painter
// works in logical pixels.
QPixmap canvas(int width, int height, qreal ratio) {
    QPixmap pm(QSize(qCeil(width * ratio), qCeil(height * ratio)));
    pm.setDevicePixelRatio(ratio);
    return pm;
}

QPixmap buttonPicture(qreal ratio, const std::function<void(QPainter&)>& draw) {
    QPixmap pm = canvas(21, 17, ratio);
    pm.fill(kButtonFace);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.setRenderHint(QPainter::Antialiasing, ratio != 1.0);
    draw(p);
    return pm;
}

// A triangle pointing left or right, its flat side at column x, 5 px wide,
// 9 high, centred on the picture's middle row: column by column at ratio 1,
// as a smooth polygon over the same pixels above it.
void triangle(QPainter& p, int x, bool right) {
    if (p.device()->devicePixelRatioF() != 1.0) {
        const qreal flat = right ? x : x + 1;
        const qreal tip = right ? x + 5 : x - 4;
        const QPointF corners[] = {{flat, 4.0}, {tip, 8.5}, {flat, 13.0}};
        p.drawPolygon(corners, 3);
        return;
    }
    for (int k = 0; k < 5; ++k) {
        const int half = 4 - k;
        const int col = right ? x + k : x - k;
        p.drawRect(col, 8 - half, 1, 2 * half + 1);
    }
}

constexpr int kWidth = PanelArt::BackgroundSize.width();
constexpr int kHeight = PanelArt::BackgroundSize.height();
// A fixed generator, so the texture is the same at every start.
constexpr uint32_t kSeed = 0x2545F491u;

uint32_t nextSeed(uint32_t seed) {
    return seed * 1664525u + 1013904223u;
}

// Rows first .. first + count - 1 of the grain into the top rows of `image`
// (kWidth wide), from the generator's state before the first row's first
// pixel; returns the state after the last row.
uint32_t grainRows(QImage& image, int first, int count, uint32_t seed) {
    for (int row = 0; row < count; ++row) {
        const int y = first + row;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < kWidth; ++x) {
            seed = nextSeed(seed);
            const int grain = static_cast<int>((seed >> 24) % 29) - 14;
            const int shade = (y * 18) / kHeight;
            line[x] = qRgb(qBound(0, 104 + grain - shade, 255), qBound(0, 96 + grain - shade, 255),
                           qBound(0, 196 + grain - shade / 2, 255));
        }
    }
    return seed;
}

void drawLogo(QPainter& p) {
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
}

} // namespace

QPixmap PanelArt::background(qreal ratio) {
    // The grain stays one logical pixel at every ratio; the logo is drawn at
    // the full resolution.
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    grainRows(img, 0, kHeight, kSeed);
    QPixmap out = canvas(img.width(), img.height(), ratio);
    QPainter p(&out);
    p.drawImage(QRect(0, 0, img.width(), img.height()), img);
    drawLogo(p);
    return out;
}

void PanelArt::paintBackground(QPainter& p, const QPoint& at, const QRect& area) {
    const QRect rows = area.translated(-at).intersected(QRect(0, 0, kWidth, kHeight));
    if (rows.isEmpty())
        return;
    uint32_t seed = kSeed;
    for (int i = 0; i < rows.top() * kWidth; ++i)
        seed = nextSeed(seed);
    // A few rows at a time: a strip needs little memory, and a strip's
    // spans under a clip of many rectangles stay too few for the raster
    // engine to hand them to its pool threads.
    constexpr int kStripRows = 16;
    QImage strip(kWidth, kStripRows, QImage::Format_RGB32);
    for (int y = rows.top(); y <= rows.bottom(); y += kStripRows) {
        const int count = std::min(kStripRows, rows.bottom() + 1 - y);
        seed = grainRows(strip, y, count, seed);
        p.drawImage(at + QPoint(0, y), strip, QRect(0, 0, kWidth, count));
    }
    p.save();
    p.translate(at);
    drawLogo(p);
    p.restore();
}

QPixmap PanelArt::reversePicture(qreal ratio) {
    return buttonPicture(ratio, [](QPainter& p) {
        p.drawRect(4, 4, 2, 9);
        triangle(p, 11, false);
        triangle(p, 16, false);
    });
}

QPixmap PanelArt::playPicture(qreal ratio) {
    return buttonPicture(ratio, [](QPainter& p) { triangle(p, 8, true); });
}

QPixmap PanelArt::forwardPicture(qreal ratio) {
    return buttonPicture(ratio, [](QPainter& p) {
        triangle(p, 4, true);
        triangle(p, 9, true);
        p.drawRect(15, 4, 2, 9);
    });
}

} // namespace zuvo
