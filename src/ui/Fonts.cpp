#include "ui/Fonts.h"

namespace zuvo {

QStringList zuvoFontFamilies() {
    return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("IPAPGothic")};
}

QFont zuvoFont(double pointSize, bool bold) {
    QFont font;
    font.setFamilies(zuvoFontFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace zuvo
