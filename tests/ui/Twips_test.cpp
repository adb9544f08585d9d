#include "ui/Twips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zuvo::test {
namespace {

TEST(Twips, PlacesAndLengthsLandOnTheNearestPixelAHalfOnTheEvenOne) {
    const struct {
        double twips;
        int position, length;
    } cases[] = {
        {0, 0, 0},    {7, 0, 0},    {8, 1, 1},    {15, 1, 1},       {7.5, 0, 0},
        {22.5, 2, 2}, {37.5, 2, 2}, {52.5, 4, 4}, {2990, 199, 199}, {4252, 283, 283},
        {-7, 0, 0},   {-7.5, 0, 0}, {-8, -1, 0},  {-22.5, -2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Twips::position(c.twips), c.position) << c.twips;
        EXPECT_EQ(Twips::length(c.twips), c.length) << c.twips;
    }
}

// Whole twips never fall on a half pixel (15 is odd), so the rule for halves
// touches only the bars' fractional twips: whole twips round to the nearest
// pixel whichever way halves would go.
TEST(Twips, WholeTwipsRoundToTheNearestPixel) {
    for (int t = -4500; t <= 4500; ++t)
        ASSERT_EQ(Twips::position(t), std::lround(t / 15.0)) << t;
}

TEST(Twips, RectanglesAndPixelsBack) {
    EXPECT_EQ(Twips::rect(60, 300, 2655, 3300), QRect(4, 20, 177, 220));
    EXPECT_EQ(Twips::rect(-30, 0, -30, 8), QRect(-2, 0, 0, 1));
    EXPECT_EQ(Twips::fromPixels(199), 2985);
    EXPECT_EQ(Twips::fromPixels(-2), -30);
}

TEST(Twips, ThePointerCountsThePixelItIsOver) {
    const struct {
        double pixels;
        int twips;
    } cases[] = {{0, 0}, {0.5, 0}, {3.99, 45}, {4, 60}, {-0.25, -15}, {-1, -15}};
    for (const auto& c : cases)
        EXPECT_EQ(Twips::atPointer(c.pixels), c.twips) << c.pixels;
}

} // namespace
} // namespace zuvo::test
