#pragma once

#include <cmath>

namespace zuvo {

// Form geometry is kept in twips; the screen has 15 twips to a pixel
// (1440 / 96 logical dpi). Lengths set in twips land on the pixel grid.
namespace Twips {

constexpr int PerPixel = 15;

inline int toPixels(double twips) {
    return static_cast<int>(std::nearbyint(twips / PerPixel));
}
inline float fromPixels(int pixels) {
    return static_cast<float>(pixels * PerPixel);
}

} // namespace Twips

} // namespace zuvo
