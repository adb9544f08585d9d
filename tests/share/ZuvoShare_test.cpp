#include "share/ZuvoShare.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

namespace zuvo {
namespace {

QImage picture(int index) {
    const std::string png = iconPng(index);
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG")
        .convertToFormat(QImage::Format_ARGB32);
}

int countOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

TEST(ZuvoShare, TheAssociationsPicturesAre32By32InAtMost16Colours) {
    for (int index : {0, 1}) {
        const std::string png = iconPng(index);
        ASSERT_GT(png.size(), 8u) << index;
        EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        EXPECT_EQ(png[25], 3) << "a palette image";
        const QImage image = picture(index);
        ASSERT_EQ(image.size(), QSize(32, 32)) << index;
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_LE(colours.size(), 16) << index;
    }
    EXPECT_EQ(iconPng(2), "");
    EXPECT_EQ(iconPng(-1), "");
}

TEST(ZuvoShare, ThePicturesShowTheDesign) {
    const QImage app = picture(0);
    const QImage list = picture(1);
    // The application icon: grey ground between the two strips; the list
    // icon: a transparent ground where the upper strip leaves off.
    EXPECT_EQ(app.pixel(16, 15), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(qAlpha(list.pixel(31, 0)), 0);
    EXPECT_EQ(qAlpha(list.pixel(0, 31)), 0);
    // The letters, in red, green and blue, on white frames in black strips.
    for (const QImage& image : {app, list}) {
        EXPECT_GT(countOf(image, qRgb(0xFF, 0, 0)), 10);
        EXPECT_GT(countOf(image, qRgb(0, 0x80, 0)), 5);
        EXPECT_GT(countOf(image, qRgb(0, 0, 0xFF)), 5);
        EXPECT_GT(countOf(image, qRgb(0xFF, 0xFF, 0xFF)), 100);
        EXPECT_GT(countOf(image, qRgb(0, 0, 0)), 100);
    }
}

TEST(ZuvoShare, TheWindowIconComesInSeveralSizes) {
    const QIcon icon = appIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_GE(icon.availableSizes().size(), 3);
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

// The icon reads its art when a size is asked for; what it gives is what an
// icon holding every carried size gives, also between and beyond them.
TEST(ZuvoShare, TheWindowIconGivesWhatAnIconOfAllItsSizesGives) {
    const QIcon icon = appIcon();
    QIcon all;
    for (const QSize& size : icon.availableSizes())
        all.addPixmap(QPixmap::fromImage(
            QImage(QStringLiteral(":/icons/hicolor/%1x%1/apps/zuvo.png").arg(size.width()))));
    ASSERT_EQ(all.availableSizes().size(), icon.availableSizes().size());
    for (int side : {16, 20, 22, 32, 40, 64, 100, 256, 300}) {
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            for (qreal ratio : {1.0, 2.0}) {
                const QSize size(side, side);
                const QImage got = icon.pixmap(size, ratio, mode).toImage();
                const QImage want = all.pixmap(size, ratio, mode).toImage();
                EXPECT_EQ(got.size(), want.size()) << side << " " << mode << " " << ratio;
                EXPECT_TRUE(got == want) << side << " " << mode << " " << ratio;
            }
            EXPECT_EQ(icon.actualSize(QSize(side, side), mode),
                      all.actualSize(QSize(side, side), mode))
                << side;
        }
    }
}

// The window system takes each carried size once; the icon keeps no copy of
// what it gave (the pixmap cache would hold all of them for the whole run).
TEST(ZuvoShare, TheWindowIconKeepsNoCopyOfTheSizesItGives) {
    const QIcon icon = appIcon();
    for (const QSize& size : icon.availableSizes()) {
        const QPixmap pm = icon.pixmap(size, 1.0);
        EXPECT_EQ(pm.size(), size);
        EXPECT_TRUE(pm.isDetached()) << size.width();
    }
}

} // namespace
} // namespace zuvo
