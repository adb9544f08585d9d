#pragma once

#include <QString>

namespace zuvo {

// A short Japanese reason for a failed file step, from its errno value.
QString fileErrorText(int error);

} // namespace zuvo
