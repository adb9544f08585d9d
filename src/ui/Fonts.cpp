#include "ui/Fonts.h"

namespace zuvo {

QStringList ZuvoFontFamilies() {
    return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("IPAPGothic")};
}

QFont ZuvoFont(double pointSize, bool bold) {
    QFont font;
    font.setFamilies(ZuvoFontFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace zuvo
