#include "platform/pulse/PulseSoundDevice.h"
#include "platform/pulse/PulseVolumeMap.h"
#include "support/qt/PulseServer.h"
#include "support/qt/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace zuvo {
namespace {

using test::PulseServer;
using test::waitUntil;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<uint32_t> pulseOf(uint32_t word) {
    return {PulseVolumeMap::toPulse(word & 0xFFFF), PulseVolumeMap::toPulse(word >> 16)};
}

// A read in progress: the answer lands here, however late it comes.
struct Read {
    std::shared_ptr<std::optional<uint32_t>> got = std::make_shared<std::optional<uint32_t>>();
    explicit Read(SoundDevice& device) {
        device.requestVolume([got = got](uint32_t word) { *got = word; });
    }
    // Runs the event loop until the answer came or ms passed.
    std::optional<uint32_t> wait(int ms = 5000) const {
        waitUntil([this] { return got->has_value(); }, ms);
        return *got;
    }
};

std::optional<uint32_t> readVolume(SoundDevice& device) {
    return Read(device).wait();
}

// Writes are not waited for: poll the server until its sink shows `word`.
bool sinkReaches(const PulseServer& server, uint32_t word, int ms = 5000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (server.sinkVolumes() != pulseOf(word)) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The returns a watched device tells of, in order.
using Back = PulseSoundDevice::Back;
struct Returns {
    std::vector<Back> seen;
    explicit Returns(PulseSoundDevice& device) {
        device.watchServer([this](Back how) { seen.push_back(how); });
    }
};

class PulseSoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()) << server.log(); }
    void TearDown() override { ::kill(server.pid(), SIGCONT); }

    // The frozen server is seen as stalled, and nothing has come back yet.
    static void expectStalled(PulseSoundDevice& device, const Returns& back) {
        EXPECT_TRUE(waitUntil([&] { return device.serverStalled(); }, 2000));
        EXPECT_FALSE(device.serverAnswers());
        EXPECT_TRUE(back.seen.empty());
    }

    // The thaw is told as one return, within a second, and the stall is over.
    void expectThawIsAReturn(PulseSoundDevice& device, const Returns& back) {
        ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
        const auto thawed = Clock::now();
        EXPECT_TRUE(waitUntil([&] { return !back.seen.empty(); }, 3000));
        EXPECT_LT(Clock::now() - thawed, 1000ms);
        EXPECT_EQ(back.seen, std::vector{Back::Thawed});
        EXPECT_FALSE(device.serverStalled());
        EXPECT_TRUE(device.serverAnswers());
    }

    PulseServer server;
};

TEST_F(PulseSoundDeviceTest, WritesReachTheSinkAndReadBack) {
    PulseSoundDevice device;
    const uint32_t words[] = {0,          0x00010001, 0x80008000, 0xFFFFFFFF,
                              0x20008000, 0x8000FFFF, 0xFF00FF00, 0x00000001};
    for (uint32_t word : words) {
        device.setVolume(word);
        EXPECT_TRUE(sinkReaches(server, word)) << std::hex << word;
        EXPECT_EQ(readVolume(device), word) << std::hex << word;
    }
}

TEST_F(PulseSoundDeviceTest, ReadsAVolumeSetByAnotherProgram) {
    PulseSoundDevice device;
    ASSERT_TRUE(readVolume(device)); // connected before the change
    struct Case {
        std::vector<uint32_t> pulse;
        uint32_t word;
    } cases[] = {
        {{0, 65536}, 0xFFFF0000},
        {{65536, 65536}, 0xFFFFFFFF},
        {{98304, 32768}, 0x8000FFFF}, // amplified left reads as full
        {{32768, 8192}, 0x20008000},  // left 50 %, right 12.5 %
    };
    std::optional<uint32_t> word;
    for (const Case& c : cases) {
        ASSERT_TRUE(server.setSinkVolumes(c.pulse));
        word = readVolume(device);
        EXPECT_EQ(word, c.word) << std::hex << c.word;
    }
    ASSERT_TRUE(word);
    EXPECT_EQ((*word & 0xFF00) / 256, 128u); // the bar's level at start
}

TEST_F(PulseSoundDeviceTest, ADragOfWritesEndsAtTheLastOne) {
    PulseSoundDevice device;
    for (uint32_t v = 0; v <= 255; ++v)
        device.setVolume((v << 8) | (v << 24));
    EXPECT_TRUE(sinkReaches(server, 0xFF00FF00));
    EXPECT_EQ(readVolume(device), 0xFF00FF00u);
}

TEST_F(PulseSoundDeviceTest, FollowsTheDefaultSink) {
    PulseSoundDevice::Timing timing;
    timing.sinkFresh = 50ms;
    PulseSoundDevice device(timing);
    device.setVolume(0x40004000);
    ASSERT_TRUE(sinkReaches(server, 0x40004000));
    ASSERT_TRUE(server.pactl("load-module module-null-sink sink_name=second"));
    ASSERT_TRUE(server.pactl("set-default-sink second"));

    // A read asks for the current default sink at once.
    ASSERT_TRUE(server.setSinkVolumes({32768, 32768}));
    EXPECT_EQ(readVolume(device), 0x80008000u);

    // A write goes to the new default sink; the old one keeps its volume.
    ASSERT_TRUE(server.pactl("set-default-sink nullsink"));
    std::this_thread::sleep_for(60ms);
    device.setVolume(0x10001000);
    EXPECT_TRUE(sinkReaches(server, 0x10001000));
    ASSERT_TRUE(server.pactl("set-default-sink second")); // for sinkVolumes()
    EXPECT_EQ(server.sinkVolumes(), (std::vector<uint32_t>{32768, 32768}));
}

TEST_F(PulseSoundDeviceTest, AServerWithoutASinkAnswersNothing) {
    PulseSoundDevice device;
    device.setVolume(0x40004000);
    ASSERT_TRUE(sinkReaches(server, 0x40004000));
    ASSERT_TRUE(server.pactl("unload-module module-null-sink"));
    EXPECT_FALSE(Read(device).wait(300));
    // A sink that comes back is found again.
    ASSERT_TRUE(server.pactl("load-module module-null-sink sink_name=again"));
    device.setVolume(0x80008000);
    EXPECT_TRUE(sinkReaches(server, 0x80008000));
}

TEST(PulseSoundDeviceSinks, MonoAndSurroundSinksTakeTheWord) {
    struct Case {
        const char* sinkArgs;
        std::vector<uint32_t> pulse; // after writing left 0x8000, right 0x2000
        uint32_t readBack;
    } cases[] = {
        {"channels=1 channel_map=mono", {20480}, 0x50005000},
        {"channels=6 channel_map=front-left,front-right,rear-left,rear-right,front-center,lfe",
         {32769, 8192, 32769, 8192, 20480, 20480},
         0x20008000},
    };
    for (const Case& c : cases) {
        PulseServer server(c.sinkArgs);
        ASSERT_TRUE(server.running()) << server.log();
        PulseSoundDevice device;
        device.setVolume(0x20008000);
        // The write is on its way first; the read's answer comes after it.
        EXPECT_EQ(readVolume(device), c.readBack) << c.sinkArgs;
        EXPECT_EQ(server.sinkVolumes(), c.pulse) << c.sinkArgs;
    }
}

// Calls that return at once, however the server behaves: the time of many.
template <typename F> Clock::duration timeOf(F f) {
    const auto start = Clock::now();
    f();
    return Clock::now() - start;
}

// The test run points PULSE_SERVER at a socket that does not exist.
TEST(PulseSoundDeviceNoServer, NeitherCallWaitsAndNothingIsAnswered) {
    PulseSoundDevice device;
    Read read(device);
    EXPECT_LT(timeOf([&] {
                  for (int i = 0; i < 100; ++i)
                      device.setVolume(0x80008000);
              }),
              100ms);
    EXPECT_FALSE(read.wait(300));
    // Refused is no stall: a player opens its sound (ALSA, say) at once.
    EXPECT_FALSE(device.serverStalled());
}

// Without libpulse (the program loads it itself) the device is one whose
// server never answers, though a server is there: nothing is read, written
// or watched, nothing waits, and nothing breaks.
TEST_F(PulseSoundDeviceTest, WithoutTheLibraryNothingIsAnsweredOrWritten) {
    ASSERT_TRUE(server.setSinkVolumes({32768, 32768}));
    std::optional<PulseSoundDevice> device;
    std::optional<Read> read;
    bool told = false;
    EXPECT_LT(timeOf([&] {
                  device.emplace(PulseSoundDevice::Timing{}, PulseSoundDevice::Begin::Now,
                                 "libzuvo-no-such-pulse.so.0");
                  read.emplace(*device);
                  device->watchServer([&](Back) { told = true; });
                  device->watchVolume([&](uint32_t) { told = true; });
                  device->setVolume(0x10001000);
              }),
              100ms);
    EXPECT_FALSE(read->wait(500));
    EXPECT_FALSE(told);
    EXPECT_FALSE(device->serverAnswers());
    EXPECT_FALSE(device->serverStalled());
    EXPECT_EQ(server.sinkVolumes(), (std::vector<uint32_t>{32768, 32768}));
    EXPECT_LT(timeOf([&] { device.reset(); }), 100ms);
}

// Held until start(), the device loads nothing and asks nothing; what was
// asked meanwhile (a read, a write, both watches) is taken up then.
TEST_F(PulseSoundDeviceTest, WhatIsAskedBeforeStartIsTakenUpAtStart) {
    ASSERT_TRUE(server.setSinkVolumes({32768, 32768}));
    PulseSoundDevice device(PulseSoundDevice::Timing{}, PulseSoundDevice::Begin::OnStart);
    Read read(device);
    Returns back(device);
    std::vector<uint32_t> watched;
    device.watchVolume([&](uint32_t word) { watched.push_back(word); });
    device.setVolume(0x20002000);
    EXPECT_FALSE(read.wait(300));
    EXPECT_EQ(server.sinkVolumes(), (std::vector<uint32_t>{32768, 32768}));
    EXPECT_TRUE(watched.empty());

    device.start();
    EXPECT_TRUE(sinkReaches(server, 0x20002000));
    EXPECT_EQ(read.wait(), 0x20002000u);
    EXPECT_TRUE(waitUntil([&] { return !watched.empty() && watched.back() == 0x20002000u; }, 3000));
    EXPECT_TRUE(waitUntil([&] { return device.serverAnswers(); }, 3000));
    EXPECT_TRUE(back.seen.empty()); // the first connection is no return
}

// A stopped server accepts the connection and answers nothing. Before, each
// call waited up to half a second for it and the interface froze with it.
TEST_F(PulseSoundDeviceTest, AFrozenServerHoldsUpNoCallAndGetsTheLatestValueBack) {
    PulseSoundDevice device;
    device.setVolume(0x40004000);
    ASSERT_TRUE(sinkReaches(server, 0x40004000));

    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    std::optional<Read> read;
    EXPECT_LT(timeOf([&] {
                  read.emplace(device);
                  for (uint32_t v = 0; v <= 200; ++v)
                      device.setVolume((v << 8) | (v << 24));
              }),
              100ms);
    EXPECT_FALSE(read->wait(200));

    ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
    EXPECT_TRUE(read->wait());
    EXPECT_TRUE(sinkReaches(server, 0xC800C800));
}

TEST_F(PulseSoundDeviceTest, AStartAgainstAFrozenServerAnswersWhenItThaws) {
    ASSERT_TRUE(server.setSinkVolumes({32768, 8192}));
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    std::optional<PulseSoundDevice> device;
    std::optional<Read> read;
    EXPECT_LT(timeOf([&] {
                  device.emplace();
                  read.emplace(*device);
              }),
              100ms);
    EXPECT_FALSE(read->wait(300));
    ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
    EXPECT_EQ(read->wait(), 0x20008000u);
    // Going while the server is frozen does not wait for it either.
    device->setVolume(0x10001000);
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    device->setVolume(0x30003000);
    EXPECT_LT(timeOf([&] { device.reset(); }), 100ms);
}

TEST_F(PulseSoundDeviceTest, AValueSetWhileTheServerIsGoneIsWrittenWhenItComesBack) {
    PulseSoundDevice::Timing timing;
    timing.retry = 20ms;
    timing.retryMax = 100ms;
    PulseSoundDevice device(timing);
    device.setVolume(0x40004000);
    ASSERT_TRUE(sinkReaches(server, 0x40004000));

    server.stop();
    Read read(device);
    device.setVolume(0x10001000);
    device.setVolume(0x20002000);
    std::this_thread::sleep_for(300ms); // several refused attempts
    EXPECT_FALSE(read.wait(10));

    ASSERT_TRUE(server.start()) << server.log();
    EXPECT_TRUE(sinkReaches(server, 0x20002000));
    EXPECT_TRUE(read.wait());
    device.setVolume(0x30003000);
    EXPECT_TRUE(sinkReaches(server, 0x30003000));
}

// A watched server is told of each return after a loss, not of the first
// connection, and soon enough for the player to reopen its sound in time.
TEST_F(PulseSoundDeviceTest, AWatchedServerIsReportedBackAfterEachRestart) {
    PulseSoundDevice device;
    Returns back(device);
    ASSERT_TRUE(readVolume(device)); // connected
    EXPECT_TRUE(back.seen.empty());
    for (int round = 1; round <= 2; ++round) {
        server.stop();
        std::this_thread::sleep_for(700ms); // a few refused attempts
        ASSERT_TRUE(server.start()) << server.log();
        const auto start = Clock::now();
        EXPECT_TRUE(waitUntil([&] { return back.seen.size() == size_t(round); }, 3000)) << round;
        EXPECT_LT(Clock::now() - start, 1500ms) << round;
    }
    EXPECT_EQ(back.seen, (std::vector{Back::Restarted, Back::Restarted}));
}

// A start against a frozen server: the connection waits, the server counts
// as stalled (a player opening it now would wait with it), and its first
// answer after the thaw is told as a return, so the player opens its sound.
// A server that answers at once is no return.
TEST_F(PulseSoundDeviceTest, AStartAgainstAFrozenServerIsAStallAndItsThawAReturn) {
    {
        PulseSoundDevice device;
        Returns back(device);
        ASSERT_TRUE(readVolume(device));
        EXPECT_FALSE(device.serverStalled());
        EXPECT_TRUE(back.seen.empty());
    }
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    PulseSoundDevice device;
    Returns back(device);
    EXPECT_FALSE(device.serverStalled()); // not yet: it may just be slow
    expectStalled(device, back);
    expectThawIsAReturn(device, back);
}

// A freeze that begins while the watched connection is open and nothing is
// asked: the server's silence is seen all the same, so a player opening it
// then would know not to wait, and the thaw is told as a return. An idle
// connection whose server answers is neither.
TEST_F(PulseSoundDeviceTest, AFreezeOfAnOpenIdleConnectionIsAStallAndItsThawAReturn) {
    PulseSoundDevice device;
    Returns back(device);
    ASSERT_TRUE(readVolume(device));
    test::runEventsFor(1200); // a few questions answered at once
    EXPECT_FALSE(device.serverStalled());
    EXPECT_TRUE(device.serverAnswers());
    EXPECT_TRUE(back.seen.empty());

    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    expectStalled(device, back);
    expectThawIsAReturn(device, back);
}

} // namespace
} // namespace zuvo
