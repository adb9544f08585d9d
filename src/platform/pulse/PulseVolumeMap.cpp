/*
 * Integer arithmetic between a 32-bit volume word and per-channel sink volumes, with no state kept
 * between calls. Both directions sort channels with the same sideOf(), so a half written to one
 * side is read back from that side. Scaling adds half the divisor before dividing, which rounds to
 * the nearest value instead of down.
 */
#include "platform/pulse/PulseVolumeMap.h"

namespace zuvo {

namespace {

constexpr uint64_t kWordMax = 0xFFFF;
constexpr uint64_t kPulseMax = PA_VOLUME_NORM;

enum class Side { Left, Right, Middle };

Side sideOf(pa_channel_position_t p) {
    switch (p) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
        return Side::Left;
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
        return Side::Right;
    default:
        return Side::Middle;
    }
}

// Rounded mean; 0 for no values.
struct Mean {
    uint64_t sum = 0;
    uint64_t count = 0;
    void add(uint64_t v) {
        sum += v;
        ++count;
    }
    // Half the count is added before dividing: 3 and 4 give (7 + 1) / 2 = 4.
    uint64_t value() const { return count ? (sum + count / 2) / count : 0; }
};

} // namespace

pa_volume_t PulseVolumeMap::toPulse(uint16_t channel) {
    // 0x8000 becomes 32769 here, and fromPulse() takes 32769 back to 0x8000; 0xFFFF lands exactly
    // on PA_VOLUME_NORM.
    return static_cast<pa_volume_t>((channel * kPulseMax + kWordMax / 2) / kWordMax);
}

uint16_t PulseVolumeMap::fromPulse(pa_volume_t volume) {
    if (volume >= kPulseMax)
        return static_cast<uint16_t>(kWordMax);
    return static_cast<uint16_t>((volume * kWordMax + kPulseMax / 2) / kPulseMax);
}

pa_cvolume PulseVolumeMap::toSink(uint32_t word, const pa_channel_map& map) {
    const uint16_t l = static_cast<uint16_t>(word & 0xFFFF);
    const uint16_t r = static_cast<uint16_t>(word >> 16);
    const pa_volume_t left = toPulse(l);
    const pa_volume_t right = toPulse(r);
    // Taken in word units, so a mono sink reads back exactly this mean.
    const pa_volume_t middle = toPulse(static_cast<uint16_t>((uint32_t(l) + r + 1) / 2));
    // Zeroed first, so entries past the map's channels stay 0.
    pa_cvolume cv{};
    cv.channels = map.channels;
    for (unsigned i = 0; i < map.channels && i < PA_CHANNELS_MAX; ++i) {
        switch (sideOf(map.map[i])) {
        case Side::Left:
            cv.values[i] = left;
            break;
        case Side::Right:
            cv.values[i] = right;
            break;
        case Side::Middle:
            cv.values[i] = middle;
            break;
        }
    }
    return cv;
}

uint32_t PulseVolumeMap::toWord(const pa_cvolume& volume, const pa_channel_map& map) {
    Mean left, right, all;
    const unsigned n = volume.channels < map.channels ? volume.channels : map.channels;
    for (unsigned i = 0; i < n && i < PA_CHANNELS_MAX; ++i) {
        // Capped before averaging, or an amplified channel would hide a quiet one: two left
        // channels, at twice PA_VOLUME_NORM and at 0, read as half volume, not full.
        const pa_volume_t v = volume.values[i] > kPulseMax ? kPulseMax : volume.values[i];
        all.add(v);
        switch (sideOf(map.map[i])) {
        case Side::Left:
            left.add(v);
            break;
        case Side::Right:
            right.add(v);
            break;
        // Counted in `all` only, which is used just when neither side has a channel; with no
        // channels at all the word is 0.
        case Side::Middle:
            break;
        }
    }
    // A sink with one side only (rare) lends it to the other.
    if (!left.count && !right.count)
        left = right = all;
    else if (!left.count)
        left = right;
    else if (!right.count)
        right = left;
    const uint32_t l = fromPulse(static_cast<pa_volume_t>(left.value()));
    const uint32_t r = fromPulse(static_cast<pa_volume_t>(right.value()));
    return l | (r << 16);
}

} // namespace zuvo
