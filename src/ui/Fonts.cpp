/*
 * Builds the interface fonts from a fixed list of families, reduced beforehand by what the toolkit
 * and fontconfig report as installed. zuvoFont() takes the reduced list from askedFamilies(),
 * which runs familiesToAsk() only when its static copy is empty or belongs to another application
 * object. A change of the font database empties that copy, so the next font asked for works it out
 * afresh.
 */
#include "ui/Fonts.h"

#include "platform/fontconfig/FontConfigFamilies.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>

namespace zuvo {

QStringList zuvoFontFamilies() {
    return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("IPAPGothic")};
}

QStringList familiesToAsk(const QStringList& wanted) {
    for (const QString& family : wanted)
        if (family.contains(u'['))
            return wanted;
    const QStringList toolkits = QFontDatabase::families();
    const auto toolkitHas = [&toolkits](const QString& family) {
        return toolkits.contains(family, Qt::CaseInsensitive);
    };
    qsizetype taken = 0;
    while (taken < wanted.size() && !toolkitHas(wanted[taken])) {
        if (fontConfigListsFamily(wanted[taken]))
            return wanted;
        ++taken;
    }
    if (taken == 0 || taken == wanted.size())
        return wanted;
    const QString& face = wanted[taken];
    for (qsizetype i = taken + 1; i < wanted.size(); ++i) {
        if (wanted[i].compare(face, Qt::CaseInsensitive) != 0 &&
            (toolkitHas(wanted[i]) || fontConfigListsFamily(wanted[i]))) {
            QStringList asked = wanted;
            // Only the first place changes: with the second and third families installed the
            // answer is second, second, third, so the order of the fallbacks stays.
            asked.front() = face;
            return asked;
        }
    }
    return {face};
}

namespace {

// The panel's families as told to the toolkit, worked out once for as long
// as the toolkit's font list stays the same.
const QStringList& askedFamilies() {
    static QStringList asked;
    static QPointer<QGuiApplication> madeFor;
    if (madeFor != qGuiApp || asked.isEmpty()) {
        madeFor = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        asked = familiesToAsk(zuvoFontFamilies());
        // The connection fires once and is made again by the refill that follows, so connections
        // don't pile up.
        if (madeFor)
            QObject::connect(
                madeFor, &QGuiApplication::fontDatabaseChanged, madeFor, [] { asked.clear(); },
                Qt::SingleShotConnection);
    }
    return asked;
}

} // namespace

QFont zuvoFont(double pointSize, bool bold) {
    QFont font;
    font.setFamilies(askedFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace zuvo
