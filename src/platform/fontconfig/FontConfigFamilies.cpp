/*
 * Asks fontconfig for the fonts matching a pattern that holds only the family name, and reports
 * whether the list has an entry.
 */
#include "platform/fontconfig/FontConfigFamilies.h"

#include <QByteArray>

#include <fontconfig/fontconfig.h>

namespace zuvo {

bool fontConfigListsFamily(const QString& family) {
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // The null configuration means fontconfig's current one; a failed object set counts as not
    // listed.
    FcFontSet* fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    const bool listed = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    if (objects)
        FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return listed;
}

} // namespace zuvo
