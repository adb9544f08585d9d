#pragma once

#include <cstdint>

namespace zuvo {

// The arithmetic of the position and volume bars, in twips (single
// precision, as the bars keep their lengths).
namespace BarScale {

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Volume level 0..255 for a label top T in a frame of height H (255 at the
// top), rounded to the nearest integer, halves to even.
int levelFromTop(float top, float height);
// The label top that shows a level read from the device.
float topFromLevel(int level, float height);
// The device word for a level: both channels level * 256.
uint32_t volumeWord(int level);
// The level a device word stands for: the high byte of the left channel.
int levelFromWord(uint32_t word);
// The volume bar's colour for a level: green through yellow to red.
Rgb colourFor(int level);
// The position label's width for position p of a medium of the given
// duration in a frame of the given width. False when the duration gives no
// usable width (zero, negative or not a number); width is left alone then.
bool positionWidth(double position, double duration, float frameWidth, float& width);
// The position to seek to for a label width.
double seekPosition(double duration, float width, float frameWidth);

} // namespace BarScale

} // namespace zuvo
