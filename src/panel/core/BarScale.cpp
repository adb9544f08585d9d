/*
 * Converts between bar lengths, volume levels, device words and media positions, keeping no state.
 * Products are computed in double and narrowed at the end.
 */
#include "panel/core/BarScale.h"

#include <algorithm>
#include <cmath>

namespace zuvo::BarScale {

int levelFromTop(float top, float height) {
    // In a frame of 3855, top 3840 gives 15 * 255 / 3855 = 0.99, level 1.
    const double v = (double(height) - double(top)) * 255.0 / double(height);
    return static_cast<int>(std::nearbyint(v));
}

float topFromLevel(int level, float height) {
    return static_cast<float>(double(height) - double(level) * double(height) / 255.0);
}

uint32_t volumeWord(int level) {
    // Level 255 gives 0xFF00 per channel, and levelFromWord reads back the same level.
    const uint32_t half = static_cast<uint32_t>(std::clamp(level, 0, 255)) * 256u;
    return half | (half << 16);
}

int levelFromWord(uint32_t word) {
    return static_cast<int>((word & 0xFF00u) / 256u);
}

Rgb colourFor(int level) {
    if (level <= 127)
        return {std::min(2 * level, 255), 255, 0};
    // Level 128 gives 256, which the cap holds at 255.
    return {255, std::min(512 - 2 * level, 255), 0};
}

bool positionWidth(double position, double duration, float frameWidth, float& width) {
    // Written negated so that NaN, which fails every comparison, is refused too.
    if (!(duration > 0.0))
        return false;
    const double w = position * double(frameWidth) / duration;
    if (!std::isfinite(w))
        return false;
    width = static_cast<float>(w);
    return true;
}

double seekPosition(double duration, float width, float frameWidth) {
    return duration * double(width) / double(frameWidth);
}

} // namespace zuvo::BarScale
