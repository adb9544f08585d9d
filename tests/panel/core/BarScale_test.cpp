/*
 * Checks the arithmetic that ties the volume and position bars to device values. One group turns a
 * bar's top into a level from 0 to 255 and back, and a level into a device word or a colour; the
 * other turns a playing position into a width and a width into a position. The functions are
 * called directly, with no widget.
 */
#include "panel/core/BarScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zuvo {
namespace {

constexpr float H = 3855.0f;

TEST(BarScale, LevelFromTopRoundsHalvesToEven) {
    EXPECT_EQ(BarScale::levelFromTop(0, H), 255);
    EXPECT_EQ(BarScale::levelFromTop(H, H), 0);
    EXPECT_EQ(BarScale::levelFromTop(1920, H), 128); // 127.99
    EXPECT_EQ(BarScale::levelFromTop(1935, H), 127); // 127.0
    // (3855 - T) * 255 / 3855 = 0.5 exactly at T = 3855 - 7.5588...: use a
    // frame where halves occur: H = 510, T = 1 gives 254.5 -> 254.
    EXPECT_EQ(BarScale::levelFromTop(1, 510), 254);
    // The two halves tell the rounding rule apart: 254.5 and 253.5 both give 254, where rounding
    // halves up would give 255 and 254.
    EXPECT_EQ(BarScale::levelFromTop(3, 510), 254); // 253.5 -> 254
}

TEST(BarScale, DeviceWordCarriesLevelInTheHighByteOfBothChannels) {
    EXPECT_EQ(BarScale::volumeWord(255), 0xFF00FF00u);
    EXPECT_EQ(BarScale::volumeWord(90), (90u * 256) | ((90u * 256) << 16));
    EXPECT_EQ(BarScale::volumeWord(0), 0u);
    EXPECT_EQ(BarScale::levelFromWord(0x20008000u), 128); // the right channel is ignored
    EXPECT_EQ(BarScale::levelFromWord(0xFFFF00FFu), 0);   // only the left high byte counts
    EXPECT_EQ(BarScale::levelFromWord(0x0000FFFFu), 255);
}

TEST(BarScale, ColourRunsFromGreenThroughYellowToRed) {
    using Rgb = BarScale::Rgb;
    // The values fit a red of twice the level up to 127 and a green of 512 minus twice the level
    // from 129, so 129 gives 254 and 255 gives 2. At 128 both formulas give 256, held at 255.
    const struct {
        int level;
        Rgb colour;
    } cases[] = {
        {0, {0, 255, 0}},     {1, {2, 255, 0}},     {127, {254, 255, 0}},
        {128, {255, 255, 0}}, {129, {255, 254, 0}}, {255, {255, 2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarScale::colourFor(c.level), c.colour) << c.level;
}

TEST(BarScale, PositionWidthRefusesAMediumWithoutLength) {
    float w = 123;
    EXPECT_TRUE(BarScale::positionWidth(5, 10, 2655, w));
    EXPECT_FLOAT_EQ(w, 1327.5f);
    // NaN fails any ordered comparison, so a test for "zero or less" alone would let it through.
    // The 123 shows that a refused call leaves the caller's width as it was.
    for (double duration : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        w = 123;
        EXPECT_FALSE(BarScale::positionWidth(5, duration, 2655, w)) << duration;
        EXPECT_FALSE(BarScale::positionWidth(0, duration, 2655, w)) << duration;
        EXPECT_EQ(w, 123);
    }
    EXPECT_DOUBLE_EQ(BarScale::seekPosition(120, 2655, 2655), 120);
    EXPECT_DOUBLE_EQ(BarScale::seekPosition(120, 0, 2655), 0);
}

TEST(BarScale, LoadLevelRoundTripsThroughTheBar) {
    // Every level the device can report survives the trip through the
    // label's pixel grid (15 twips a pixel).
    for (int level = 0; level <= 255; ++level) {
        const float top = BarScale::topFromLevel(level, H);
        // A level spans 3855 / 255, about 15.1 twips, and snapping moves the top by at most 7.5,
        // so the level may shift by one at most.
        const float onGrid = std::nearbyint(top / 15.0f) * 15.0f;
        EXPECT_NEAR(BarScale::levelFromTop(onGrid, H), level, 1) << level;
    }
    EXPECT_EQ(BarScale::levelFromTop(std::nearbyint(BarScale::topFromLevel(128, H) / 15) * 15, H),
              128);
}

} // namespace
} // namespace zuvo
