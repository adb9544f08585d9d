#include "ui/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <fontconfig/fontconfig.h>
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

// The file of an installed face of family, or empty.
QString fileOfFamily(const QString& family) {
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QString file;
    FcChar8* path = nullptr;
    if (fonts && fonts->nfont > 0 &&
        FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &path) == FcResultMatch)
        file = QString::fromUtf8(reinterpret_cast<const char*>(path));
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

// A TrueType font's bytes with its family and full names replaced by family:
// a new name table, holding only the Unicode records, appended to the file.
QByteArray renamedFont(QByteArray font, const QString& family) {
    const auto u16 = [&font](qsizetype at) {
        return qFromBigEndian<quint16>(font.constData() + at);
    };
    const auto u32 = [&font](qsizetype at) {
        return qFromBigEndian<quint32>(font.constData() + at);
    };
    qsizetype entry = -1;
    for (int i = 0; i < u16(4); ++i)
        if (font.mid(12 + 16 * i, 4) == "name")
            entry = 12 + 16 * i;
    if (entry < 0)
        return {};
    const qsizetype table = u32(entry + 8);
    const qsizetype strings = table + u16(table + 4);
    QByteArray records;
    QByteArray texts;
    int count = 0;
    const auto put16 = [](QByteArray& to, quint16 v) {
        const char bytes[2] = {char(v >> 8), char(v & 0xff)};
        to.append(bytes, 2);
    };
    for (int r = 0; r < u16(table + 2); ++r) {
        const qsizetype at = table + 6 + 12 * r;
        if (u16(at) == 1) // Macintosh records cannot hold the new name
            continue;
        QByteArray text = font.mid(strings + u16(at + 10), u16(at + 8));
        if (const quint16 id = u16(at + 6); id == 1 || id == 4 || id == 16) {
            text.clear();
            for (const QChar c : family)
                put16(text, c.unicode());
        }
        for (const int field : {0, 2, 4, 6})
            put16(records, u16(at + field));
        put16(records, quint16(text.size()));
        put16(records, quint16(texts.size()));
        texts += text;
        ++count;
    }
    QByteArray name;
    put16(name, 0);
    put16(name, quint16(count));
    put16(name, quint16(6 + 12 * count));
    name += records + texts;
    while (font.size() % 4)
        font.append('\0');
    const quint32 offset = quint32(font.size());
    qToBigEndian<quint32>(offset, font.data() + entry + 8);
    qToBigEndian<quint32>(quint32(name.size()), font.data() + entry + 12);
    return font + name;
}

// A face of the panel's first family, added while the program runs, is
// asked for from then on, as the whole list would take it.
TEST(Fonts, AFontAddedWhileRunningIsTakenFromThen) {
    const QStringList wanted = zuvoFontFamilies();
    if (QFontDatabase::families().contains(wanted.front(), Qt::CaseInsensitive))
        GTEST_SKIP() << "the panel's first family is installed";
    const QString source = fileOfFamily(QStringLiteral("IPAPGothic"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
    // The list as it stands is worked out before the font comes.
    const QStringList before = zuvoFont(9, false).families();
    ASSERT_NE(before.front(), wanted.front());
    const int id =
        QFontDatabase::addApplicationFontFromData(renamedFont(file.readAll(), wanted.front()));
    ASSERT_GE(id, 0);
    ASSERT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{wanted.front()});
    const auto joined = [](const QStringList& families) {
        return families.join(u'|').toStdString();
    };
    const QFont font = zuvoFont(9, false);
    EXPECT_EQ(joined(font.families()), joined(wanted));
    EXPECT_EQ(QFontInfo(font).family().toStdString(), wanted.front().toStdString());
    // And once it is gone, the list as before.
    QFontDatabase::removeApplicationFont(id);
    EXPECT_EQ(joined(zuvoFont(9, false).families()), joined(before));
}

} // namespace
} // namespace zuvo
