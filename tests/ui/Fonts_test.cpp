#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

TEST(Fonts, AsksForThePanelFaceThenTheJapaneseFallbacks) {
    const QFont f = zuvoFont(14.25, true);
    EXPECT_EQ(f.families().join(u'|').toStdString(), "ＭＳ Ｐゴシック|Noto Sans CJK JP|IPAPGothic");
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 14.25);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(zuvoFont(9, false).bold());
}

// fonts-ipafont-gothic is installed by the project's dependencies: the face
// the panel ends up with must hold Japanese, or its texts render as boxes.
TEST(Fonts, ResolvesToAFaceThatRendersJapanese) {
    const QFont f = zuvoFont(9, false);
    const QString resolved = QFontInfo(f).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(resolved).contains(QFontDatabase::Japanese))
        << resolved.toStdString();
    // The resolved face alone, without the system's per-character fallback.
    QFont alone(resolved);
    alone.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(alone);
    for (char32_t c : {U'あ', U'ア', U'ﾌ', U'決', U'ｫ'})
        EXPECT_TRUE(metrics.inFontUcs4(c))
            << resolved.toStdString() << " U+" << std::hex << static_cast<uint32_t>(c);
}

} // namespace
} // namespace zuvo
