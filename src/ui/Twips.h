#pragma once

#include <QRect>

#include <algorithm>
#include <cmath>

namespace zuvo {

// Window geometry is laid out in twips, 15 to the logical pixel (1440 / 96
// logical dpi); the toolkit keeps whole pixels, so what is set in twips lands
// on the pixel grid and reads back as a multiple of 15.
namespace Twips {

inline constexpr int PerPixel = 15;

// A place (a left, a top) given in twips: the nearest whole pixel, a half
// going to the even one.
inline int position(double twips) {
    return static_cast<int>(std::nearbyint(twips / PerPixel));
}

// A length (a width, a height) given in twips: rounded as a place, and never
// below nothing.
inline int length(double twips) {
    return std::max(0, position(twips));
}

inline QRect rect(double left, double top, double width, double height) {
    return QRect(position(left), position(top), length(width), length(height));
}

// Whole pixels in twips.
inline constexpr int fromPixels(int pixels) {
    return pixels * PerPixel;
}

// The pointer's place, in fractional pixels on a scaled screen, in twips: the
// whole pixel it is over.
inline int atPointer(double pixels) {
    return fromPixels(static_cast<int>(std::floor(pixels)));
}

} // namespace Twips

} // namespace zuvo
