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
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (toolkits.contains(wanted[i], Qt::CaseInsensitive)) {
            QStringList asked = wanted;
            asked.front() = wanted[i];
            return asked;
        }
        if (fontConfigListsFamily(wanted[i]))
            return wanted;
    }
    return wanted;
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
