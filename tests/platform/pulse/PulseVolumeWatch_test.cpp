/*
 * Runs a volume watch against a private PulseAudio server and checks the words it hands over.
 * Changes are made from outside with the server's own commands, the watch calls back into Seen,
 * and the tests run the event loop until the expected word is the newest one.
 */
#include "platform/pulse/PulseVolumeWatch.h"
#include "support/qt/PulseServer.h"
#include "support/qt/WaitUntil.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <vector>

namespace zuvo {
namespace {

using test::PulseServer;
using test::waitUntil;

// Every word the watch hands over, in order.
struct Seen {
    std::vector<uint32_t> words;
    PulseVolumeWatch::Changed sink() {
        // The callback keeps a pointer to this Seen, so a test must declare it before the watch,
        // which is then destroyed first.
        return [this](uint32_t word) { words.push_back(word); };
    }
    bool saw(uint32_t word, int ms) const {
        // Only the newest word counts, so values passed on the way do no harm. A word already
        // there matches at once, hence neighbouring steps expect different words.
        return waitUntil([&] { return !words.empty() && words.back() == word; }, ms);
    }
};

TEST(PulseVolumeWatch, ReportsChangesOfOtherProgramsWithinHalfASecond) {
    PulseServer server;
    ASSERT_TRUE(server.running()) << server.log();
    ASSERT_TRUE(server.setSinkVolumes({32768, 32768}));
    Seen seen;
    PulseVolumeWatch watch(seen.sink());
    ASSERT_TRUE(seen.saw(0x80008000u, 5000)); // the volume when it connects

    const struct {
        std::vector<uint32_t> pulse;
        uint32_t word;
    } cases[] = {{{16384, 16384}, 0x40004000u}, {{65536, 0}, 0x0000FFFFu}, {{0, 0}, 0u}};
    for (const auto& c : cases) {
        ASSERT_TRUE(server.setSinkVolumes(c.pulse));
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(seen.saw(c.word, 500)) << std::hex << c.word;
        EXPECT_LT(clock.elapsed(), 500);
    }

    // A new default sink with another volume is the device now.
    ASSERT_TRUE(server.pactl("load-module module-null-sink sink_name=second"));
    ASSERT_TRUE(server.pactl("set-sink-volume second 50% 50%"));
    // The sink already stands at 50 % when it becomes the default, and the last word seen was 0,
    // so 0x80008000 can only come from the switch.
    ASSERT_TRUE(server.pactl("set-default-sink second"));
    EXPECT_TRUE(seen.saw(0x80008000u, 500));
}

TEST(PulseVolumeWatch, WaitsForAServerAndFindsItAgainAfterARestart) {
    PulseServer server;
    server.stop();
    Seen seen;
    PulseVolumeWatch watch(seen.sink(), 100);
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(seen.saw(0xFFFFFFFFu, 5000)); // a new null sink is at 100 %
    server.stop();
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(server.setSinkVolumes({8192, 8192}));
    EXPECT_TRUE(seen.saw(0x20002000u, 5000));
}

} // namespace
} // namespace zuvo
