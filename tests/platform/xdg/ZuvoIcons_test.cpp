/*
 * Turns each of the two XPM icons into PNG bytes, decodes them through Qt and requires the same 32
 * by 32 pixels that Qt reads from the XPM directly.
 */
#include "platform/xdg/ZuvoIcons.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

TEST(ZuvoIcons, ThePngHoldsExactlyTheDrawnPixels) {
    for (int index : {0, 1}) {
        const QImage drawn = QImage(iconXpm(index)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(drawn.size(), QSize(32, 32)) << index;
        const std::string png = pngFromXpm(iconXpm(index));
        QImage loaded;
        ASSERT_TRUE(loaded.loadFromData(QByteArray(png.data(), qsizetype(png.size())), "PNG"));
        loaded = loaded.convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The whole ARGB value is compared, so a transparent pixel must keep its colour
                // bits as well as its alpha.
                ASSERT_EQ(loaded.pixel(x, y), drawn.pixel(x, y))
                    << index << " at " << x << "," << y;
                colours.insert(drawn.pixel(x, y));
            }
        // Transparency counts as one of the 16.
        EXPECT_LE(colours.size(), 16) << index;
    }
    // The application icon has a grey ground; the list-file icon a transparent one.
    EXPECT_EQ(QImage(appIconXpm()).pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(qAlpha(QImage(listIconXpm()).convertToFormat(QImage::Format_ARGB32).pixel(31, 0)), 0);
    // An index past the last icon gives null, which pngFromXpm turns into an empty string.
    EXPECT_EQ(iconXpm(2), nullptr);
    EXPECT_EQ(pngFromXpm(nullptr), "");
}

} // namespace
} // namespace zuvo
