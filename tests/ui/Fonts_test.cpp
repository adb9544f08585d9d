#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

TEST(Fonts, AsksForThePanelFaceThenTheJapaneseFallbacks) {
    EXPECT_EQ(zuvoFontFamilies().join(u'|').toStdString(),
              "ＭＳ Ｐゴシック|Noto Sans CJK JP|IPAPGothic");
    const QFont f = zuvoFont(14.25, true);
    EXPECT_EQ(f.families(), familiesToAsk(zuvoFontFamilies()));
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

QFont fontOf(const QStringList& families, double pointSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Texts of the panel, file names, and scripts that no face on the lists
// holds, so that the system's fallbacks draw them.
QImage drawn(const QFont& font) {
    static const QStringList texts = {
        QStringLiteral("！?-×■▽△"),
        QStringLiteral("日本語のファイル名 クリップ.final.mp3"),
        QStringLiteral("ｱｲｳｴｵ ﾌｧｲﾙ README"),
        QStringLiteral("Ελληνικά Кириллица"),
        QStringLiteral("עברית العربية ไทย"),
        QStringLiteral("한국어 中文 ☃ ♫ ∮ ⌘"),
    };
    QImage image(640, 40 * int(texts.size()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < texts.size(); ++i)
        p.drawText(QRect(0, 40 * i, image.width(), 40), Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
    return image;
}

// The families told to the toolkit draw every text as the wanted list does:
// the same face, size and fallbacks, whether or not another family is asked
// for in the first one's place, or alone.
TEST(Fonts, TheFamiliesAskedForDrawAsTheWantedOnes) {
    const QString absent1 = QStringLiteral("Zuvo Absent Face");
    const QString absent2 = QStringLiteral("Zuvo Absent Face Two");
    const struct {
        const char* what;
        QStringList wanted;
        QStringList asked;
    } cases[] = {
        {"two absent families before an installed one",
         {absent1, absent2, QStringLiteral("IPAPGothic")},
         {QStringLiteral("IPAPGothic")}},
        {"an absent family on each side of an installed one",
         {absent1, QStringLiteral("IPAPGothic"), absent2},
         {QStringLiteral("IPAPGothic")}},
        // The rest of the list orders the fallbacks of what the face lacks.
        {"an absent family before an installed one and a serif face",
         {absent1, QStringLiteral("IPAPGothic"), QStringLiteral("DejaVu Serif")},
         {QStringLiteral("IPAPGothic"), QStringLiteral("IPAPGothic"),
          QStringLiteral("DejaVu Serif")}},
        // IPAPGothic's Japanese name: the toolkit has it as IPAPGothic.
        {"an absent family before one known by its translated name",
         {absent1, QStringLiteral("IPA Pゴシック"), QStringLiteral("DejaVu Sans")},
         {absent1, QStringLiteral("IPA Pゴシック"), QStringLiteral("DejaVu Sans")}},
        {"an installed first family",
         {QStringLiteral("DejaVu Sans"), absent1, QStringLiteral("IPAPGothic")},
         {QStringLiteral("DejaVu Sans"), absent1, QStringLiteral("IPAPGothic")}},
        {"no installed family", {absent1, absent2}, {absent1, absent2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList asked = familiesToAsk(c.wanted);
        EXPECT_EQ(asked.join(u'|').toStdString(), c.asked.join(u'|').toStdString());
        for (const auto& [size, bold] : {std::pair{9.0, false}, std::pair{14.25, true}})
            EXPECT_TRUE(drawn(fontOf(asked, size, bold)) == drawn(fontOf(c.wanted, size, bold)))
                << size << (bold ? " bold" : "");
    }
    // The panel's own list, whichever of its faces this machine has.
    for (const auto& [size, bold] : {std::pair{9.0, false}, std::pair{14.25, true}})
        EXPECT_TRUE(drawn(zuvoFont(size, bold)) == drawn(fontOf(zuvoFontFamilies(), size, bold)))
            << size << (bold ? " bold" : "");
}

} // namespace
} // namespace zuvo
