/*
 * Checks the arithmetic between the 32-bit volume word, left level in the low 16 bits and right in
 * the high 16, and PulseAudio's channel volumes, where PA_VOLUME_NORM is full. The first two tests
 * cover one channel at a time, the last two a whole sink with its channel map. No server is
 * needed, as the calls are plain computations on values built here.
 */
#include "platform/pulse/PulseVolumeMap.h"

#include <gtest/gtest.h>

namespace zuvo {
namespace {

// The scale factor is 65536/65535 upwards and its inverse downwards. 0x8000 becomes 32769, and
// 32769 * 65535 / 65536 = 32768.49999 rounds back to 0x8000.
TEST(PulseVolumeMap, ChannelValuesRoundToTheNearest) {
    struct Case {
        uint16_t word;
        pa_volume_t pulse;
    } cases[] = {
        {0, 0},
        {1, 1},
        {0x8000, 32769}, // 32768.50001
        {0xFF00, 65281}, // 65280.996: the highest volume the bar writes
        {0xFFFF, PA_VOLUME_NORM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PulseVolumeMap::toPulse(c.word), c.pulse) << std::hex << c.word;
        EXPECT_EQ(PulseVolumeMap::fromPulse(c.pulse), c.word) << std::hex << c.word;
    }
    // A channel at exactly 50 % (32768) reads as 0x8000: level 128 on the bar.
    EXPECT_EQ(PulseVolumeMap::fromPulse(PA_VOLUME_NORM / 2), 0x8000);
    EXPECT_EQ(PulseVolumeMap::fromPulse(8192), 0x2000);
    // Amplified sinks read as full.
    EXPECT_EQ(PulseVolumeMap::fromPulse(PA_VOLUME_NORM * 3 / 2), 0xFFFF);
    EXPECT_EQ(PulseVolumeMap::fromPulse(PA_VOLUME_MAX), 0xFFFF);
}

TEST(PulseVolumeMap, EveryWordValueSurvivesAWriteAndARead) {
    // The counter is wider than the word's 16 bits, since a uint16_t could not pass 0xFFFF and the
    // loop would not end.
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        const pa_volume_t p = PulseVolumeMap::toPulse(static_cast<uint16_t>(w));
        ASSERT_LE(p, PA_VOLUME_NORM);
        ASSERT_EQ(PulseVolumeMap::fromPulse(p), w);
        // Strict growth means no two words share a channel value, without which the read back
        // could not tell them apart.
        if (w > 0) {
            ASSERT_GT(p, PulseVolumeMap::toPulse(static_cast<uint16_t>(w - 1)));
        }
    }
}

pa_channel_map mapOf(const char* names) {
    pa_channel_map m;
    EXPECT_NE(pa_channel_map_parse(&m, names), nullptr) << names;
    return m;
}

TEST(PulseVolumeMap, WordSpreadsOverTheSinksChannels) {
    const uint16_t left = 0x8000, right = 0x2000;
    const uint32_t word = left | (uint32_t(right) << 16);
    const pa_volume_t L = PulseVolumeMap::toPulse(left), R = PulseVolumeMap::toPulse(right);
    // (0x8000 + 0x2000) / 2 = 0x5000. Channels that belong to neither side, such as mono, centre,
    // LFE and aux, are expected to take this mean.
    const pa_volume_t M = PulseVolumeMap::toPulse(0x5000); // the mean of the halves
    struct Case {
        const char* map;
        std::vector<pa_volume_t> channels;
    } cases[] = {
        {"front-left,front-right", {L, R}},
        {"front-right,front-left", {R, L}},
        {"mono", {M}},
        {"front-left,front-right,rear-left,rear-right,front-center,lfe", {L, R, L, R, M, M}},
        {"aux0,aux1", {M, M}},
    };
    for (const Case& c : cases) {
        const pa_channel_map map = mapOf(c.map);
        const pa_cvolume cv = PulseVolumeMap::toSink(word, map);
        // The count is checked before the values, because the vector below is built from
        // cv.channels.
        ASSERT_EQ(cv.channels, map.channels) << c.map;
        ASSERT_TRUE(pa_cvolume_valid(&cv)) << c.map;
        EXPECT_EQ(std::vector<pa_volume_t>(cv.values, cv.values + cv.channels), c.channels)
            << c.map;
    }
}

TEST(PulseVolumeMap, SinkChannelsReadBackAsTheWord) {
    auto cvOf = [](std::vector<pa_volume_t> v) {
        pa_cvolume cv;
        pa_cvolume_init(&cv);
        // pa_cvolume_init leaves no channels set, so the count has to be given by hand before the
        // values mean anything.
        cv.channels = static_cast<uint8_t>(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            cv.values[i] = v[i];
        return cv;
    };
    // In the six-channel case the left is the mean of 32768 and 32768, and the right that of 8192
    // and 16384, which is 12288 or 0x3000. With no side channels at all (aux), the mean of all
    // channels goes to both halves; with only a left one, its value fills both.
    struct Case {
        const char* map;
        std::vector<pa_volume_t> channels;
        uint32_t word;
    } cases[] = {
        {"front-left,front-right", {32768, 8192}, 0x20008000},
        {"front-right,front-left", {8192, 32768}, 0x20008000},
        {"mono", {32768}, 0x80008000},
        // Each side is the mean of its channels; centre and LFE do not count.
        {"front-left,front-right,rear-left,rear-right,front-center,lfe",
         {32768, 8192, 32768, 16384, 0, 65536},
         0x30008000},
        {"aux0,aux1", {32768, 0}, 0x40004000},
        {"front-left,front-center", {32768, 0}, 0x80008000},
        {"front-left,front-right", {PA_VOLUME_NORM * 2, 0}, 0x0000FFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PulseVolumeMap::toWord(cvOf(c.channels), mapOf(c.map)), c.word) << c.map;
}

} // namespace
} // namespace zuvo
