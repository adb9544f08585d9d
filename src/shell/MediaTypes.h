#pragma once

#include <QStringList>

namespace zuvo {

// The MIME types Zuvo opens, as its desktop entry lists them.
QStringList MediaTypes();

} // namespace zuvo
