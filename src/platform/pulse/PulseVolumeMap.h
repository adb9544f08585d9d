#pragma once

#include <cstdint>
#include <pulse/channelmap.h>
#include <pulse/volume.h>

namespace zuvo {

// Converts between the wave-out volume word (low half left, high half right,
// 0…0xFFFF each) and a sound-server sink's per-channel volumes (0…PA_VOLUME_NORM,
// linear, rounded to the nearest both ways, so every word value survives a
// write and a read).
//
// Channels: a sink's left-side channels (front, rear, side, top, left of
// centre) carry the left half, its right-side channels the right half, and
// every other channel (mono, centre, LFE, aux) the mean of the two. Reading
// takes the mean of each side's channels; a sink with no left or right
// channel (mono, or only centre or aux channels) reads the mean of all its
// channels into both halves, and one with a single side reads that side into
// both.
class PulseVolumeMap {
public:
    static pa_volume_t toPulse(uint16_t channel);
    // Volumes above PA_VOLUME_NORM (amplified sinks) read as 0xFFFF.
    static uint16_t fromPulse(pa_volume_t volume);

    static pa_cvolume toSink(uint32_t word, const pa_channel_map& map);
    static uint32_t toWord(const pa_cvolume& volume, const pa_channel_map& map);
};

} // namespace zuvo
