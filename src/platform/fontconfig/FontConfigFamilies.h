#pragma once

#include <QString>

namespace zuvo {

// Whether the font configuration lists a font of this family, under the
// family's own name or under one of the font's other names (a translated
// one, say), in any letter case.
bool fontConfigListsFamily(const QString& family);

} // namespace zuvo
