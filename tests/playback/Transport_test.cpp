#include "PlaybackFixture.h"

namespace zuvo::test {
namespace {

using Transport_test = PlaybackFixture;

TEST_F(Transport_test, PlayWithNoSelectionPlaysTheFirstEntryAndSelectsIt) {
    fill(3);
    transport.Play();
    EXPECT_EQ(panel.index, 0);
    EXPECT_TRUE(screen().isVisible());
    ASSERT_EQ(player().opens(), std::vector<std::string>{path(0)});
    EXPECT_EQ(panel.timerInterval, Transport::PositionTimerMs);
}

} // namespace
} // namespace zuvo::test
