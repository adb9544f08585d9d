#include "platform/pulse/PulseSoundDevice.h"
#include "platform/pulse/PulseVolumeMap.h"
#include "support/qt/PulseServer.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace zuvo {
namespace {

using test::PulseServer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<uint32_t> pulseOf(uint32_t word) {
    return {PulseVolumeMap::toPulse(word & 0xFFFF), PulseVolumeMap::toPulse(word >> 16)};
}

class PulseSoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()) << server.log(); }
    PulseServer server;
};

TEST_F(PulseSoundDeviceTest, WritesReachTheSinkAndReadBack) {
    PulseSoundDevice device;
    const uint32_t words[] = {0,          0x00010001, 0x80008000, 0xFFFFFFFF,
                              0x20008000, 0x8000FFFF, 0xFF00FF00, 0x00000001};
    for (uint32_t word : words) {
        ASSERT_TRUE(device.SetVolume(word)) << std::hex << word;
        EXPECT_EQ(server.sinkVolumes(), pulseOf(word)) << std::hex << word;
        uint32_t back = 0xDEADBEEF;
        ASSERT_TRUE(device.GetVolume(back));
        EXPECT_EQ(back, word) << std::hex << word;
    }
}

TEST_F(PulseSoundDeviceTest, ReadsAVolumeSetByAnotherProgram) {
    PulseSoundDevice device;
    uint32_t word = 0;
    ASSERT_TRUE(device.GetVolume(word)); // connected before the change
    struct Case {
        std::vector<uint32_t> pulse;
        uint32_t word;
    } cases[] = {
        {{0, 65536}, 0xFFFF0000},
        {{65536, 65536}, 0xFFFFFFFF},
        {{98304, 32768}, 0x8000FFFF}, // amplified left reads as full
        {{32768, 8192}, 0x20008000},  // left 50 %, right 12.5 %
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.setSinkVolumes(c.pulse));
        ASSERT_TRUE(device.GetVolume(word));
        EXPECT_EQ(word, c.word) << std::hex << c.word;
    }
    EXPECT_EQ((word & 0xFF00) / 256, 128u); // the bar's level at start
}

TEST_F(PulseSoundDeviceTest, ADragOfWritesEndsAtTheLastOne) {
    PulseSoundDevice device;
    for (uint32_t v = 0; v <= 255; ++v)
        ASSERT_TRUE(device.SetVolume((v << 8) | (v << 24)));
    uint32_t word = 0;
    ASSERT_TRUE(device.GetVolume(word));
    EXPECT_EQ(word, 0xFF00FF00u);
    EXPECT_EQ(server.sinkVolumes(), pulseOf(0xFF00FF00));
}

TEST_F(PulseSoundDeviceTest, FollowsTheDefaultSink) {
    PulseSoundDevice::Timing timing;
    timing.sinkFresh = 50ms;
    PulseSoundDevice device(timing);
    ASSERT_TRUE(device.SetVolume(0x40004000));
    ASSERT_TRUE(server.pactl("load-module module-null-sink sink_name=second"));
    ASSERT_TRUE(server.pactl("set-default-sink second"));

    // A read asks for the current default sink at once.
    ASSERT_TRUE(server.setSinkVolumes({32768, 32768}));
    uint32_t word = 0;
    ASSERT_TRUE(device.GetVolume(word));
    EXPECT_EQ(word, 0x80008000u);

    // A write goes to the new default sink; the old one keeps its volume.
    ASSERT_TRUE(server.pactl("set-default-sink nullsink"));
    std::this_thread::sleep_for(60ms);
    ASSERT_TRUE(device.SetVolume(0x10001000));
    ASSERT_TRUE(server.pactl("set-default-sink second")); // for sinkVolumes()
    EXPECT_EQ(server.sinkVolumes(), (std::vector<uint32_t>{32768, 32768}));
    const auto first = server.pactl("get-sink-volume nullsink");
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("front-left: 4096 /"), std::string::npos) << *first;
}

TEST_F(PulseSoundDeviceTest, AServerWithoutASinkAnswersNothing) {
    PulseSoundDevice device;
    ASSERT_TRUE(device.SetVolume(0x40004000));
    ASSERT_TRUE(server.pactl("unload-module module-null-sink"));
    uint32_t word = 0x12345678;
    EXPECT_FALSE(device.GetVolume(word));
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_FALSE(device.SetVolume(0x80008000));
    // A sink that comes back is found again.
    ASSERT_TRUE(server.pactl("load-module module-null-sink sink_name=again"));
    ASSERT_TRUE(device.SetVolume(0x80008000));
    EXPECT_EQ(server.sinkVolumes(), pulseOf(0x80008000));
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
        ASSERT_TRUE(device.SetVolume(0x20008000)) << c.sinkArgs;
        EXPECT_EQ(server.sinkVolumes(), c.pulse) << c.sinkArgs;
        uint32_t word = 0;
        ASSERT_TRUE(device.GetVolume(word)) << c.sinkArgs;
        EXPECT_EQ(word, c.readBack) << c.sinkArgs;
    }
}

// The test run points PULSE_SERVER at a socket that does not exist.
TEST(PulseSoundDeviceNoServer, FailsAtOnceAndLeavesTheWordAlone) {
    PulseSoundDevice::Timing timing;
    timing.answer = 5s; // a wait would show
    PulseSoundDevice device(timing);
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) {
        uint32_t word = 0x12345678;
        EXPECT_FALSE(device.GetVolume(word));
        EXPECT_EQ(word, 0x12345678u);
        EXPECT_FALSE(device.SetVolume(0x80008000));
    }
    EXPECT_LT(Clock::now() - start, 1s);
}

TEST_F(PulseSoundDeviceTest, SurvivesARestartOfTheServer) {
    PulseSoundDevice::Timing timing;
    timing.retryRefused = 20ms;
    PulseSoundDevice device(timing);
    ASSERT_TRUE(device.SetVolume(0x40004000));
    EXPECT_EQ(server.sinkVolumes(), pulseOf(0x40004000));

    server.stop();
    uint32_t word = 0x12345678;
    EXPECT_FALSE(device.GetVolume(word));
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_FALSE(device.SetVolume(0x10001000));

    ASSERT_TRUE(server.start()) << server.log();
    // A fresh server is at full volume: the refused write was dropped, not
    // kept for later.
    std::this_thread::sleep_for(30ms);
    ASSERT_TRUE(device.GetVolume(word));
    EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_EQ(server.sinkVolumes(), pulseOf(0xFFFFFFFF));
    ASSERT_TRUE(device.SetVolume(0x20002000));
    EXPECT_EQ(server.sinkVolumes(), pulseOf(0x20002000));
}

// A server that accepts the connection but never answers (stopped) costs one
// bounded wait, then nothing until the retry time has passed.
TEST_F(PulseSoundDeviceTest, AHungServerCostsOneBoundedWait) {
    PulseSoundDevice::Timing timing;
    timing.answer = 1s;
    timing.retryHung = 1500ms;
    PulseSoundDevice device(timing);
    uint32_t word = 0;
    ASSERT_TRUE(device.GetVolume(word));

    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    auto start = Clock::now();
    EXPECT_FALSE(device.GetVolume(word));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 3s);

    start = Clock::now();
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(device.SetVolume(0x10001000));
        EXPECT_FALSE(device.GetVolume(word));
    }
    EXPECT_LT(Clock::now() - start, 500ms);

    ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
    std::this_thread::sleep_for(1600ms);
    ASSERT_TRUE(device.SetVolume(0x30003000));
    EXPECT_EQ(server.sinkVolumes(), pulseOf(0x30003000));
}

} // namespace
} // namespace zuvo
