#include "support/qt/PanelFixture.h"

#include "panel/PanelArt.h"
#include "panel/PanelButton.h"
#include "share/ZuvoShare.h"

#include <QImage>
#include <QPainter>

namespace zuvo::test {
namespace {

using HiDpi = PanelFixture;

// The panel as a screen of the given scale shows it, painted into an image.
QImage rendered(QWidget& w, qreal ratio) {
    QImage img(w.size() * ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    w.render(&img);
    return img;
}

// A rectangle in logical pixels of an image drawn at a ratio.
QImage part(const QImage& img, const QRect& logical) {
    const qreal r = img.devicePixelRatio();
    return img.copy(
        QRect((QPointF(logical.topLeft()) * r).toPoint(), (QSizeF(logical.size()) * r).toSize()));
}

// How many pixels of an image are darker than mid grey.
int darkPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 96;
    return n;
}

TEST_F(HiDpi, PicturesAndLogoAreDrawnAtTheScreensRatioNotEnlarged) {
    frmControl& p = load();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    const QImage single = rendered(p, 1.0);
    const QRect logo(1, 1, 60, 20);
    const struct {
        const char* what;
        QRect area;
    } areas[] = {
        {"logo", logo},
        {"cmdReverse", p.cmdReverse()->geometry().adjusted(2, 2, -2, -2)},
        {"cmdPlay", p.cmdPlay()->geometry().adjusted(2, 2, -2, -2)},
        {"cmdForward", p.cmdForward()->geometry().adjusted(2, 2, -2, -2)},
    };
    for (qreal ratio : {2.0, 1.5}) {
        const QImage scaled = rendered(p, ratio);
        for (const auto& a : areas) {
            const QImage sharp = part(scaled, a.area);
            // What a 1x picture enlarged to the screen would show.
            const QImage enlarged = part(single, a.area).scaled(sharp.size());
            EXPECT_NE(sharp.convertToFormat(QImage::Format_RGB32),
                      enlarged.convertToFormat(QImage::Format_RGB32))
                << a.what << " at " << ratio;
            // The same shapes: as much of the area dark as at 1x, within the
            // edges' blending.
            const double share = double(darkPixels(sharp)) / (sharp.width() * sharp.height());
            const double expected =
                double(darkPixels(part(single, a.area))) / (a.area.width() * a.area.height());
            EXPECT_NEAR(share, expected, 0.35 * expected + 0.01) << a.what << " at " << ratio;
        }
    }
}

TEST_F(HiDpi, PicturesKeepTheirLogicalSizeAtEveryRatio) {
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        for (const QPixmap& pm : {PanelArt::reversePicture(ratio), PanelArt::playPicture(ratio),
                                  PanelArt::forwardPicture(ratio)}) {
            EXPECT_EQ(pm.devicePixelRatio(), ratio);
            EXPECT_EQ(pm.deviceIndependentSize().toSize(), QSize(21, 17)) << ratio;
        }
        const QPixmap bg = PanelArt::background(ratio);
        EXPECT_EQ(bg.deviceIndependentSize().toSize(), QSize(196, 281)) << ratio;
    }
}

TEST_F(HiDpi, TheWindowIconHasArtForScaledScreens) {
    const QIcon icon = appIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 32, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    // Asked for a 64 px icon on a screen of scale 2, it gives 128 real pixels.
    const QPixmap at2 = icon.pixmap(QSize(64, 64), 2.0);
    EXPECT_EQ(at2.size(), QSize(128, 128));
}

} // namespace
} // namespace zuvo::test
