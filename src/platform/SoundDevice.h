#pragma once

#include <cstdint>

namespace zuvo {

// The volume of the sound device, as the classic wave-out volume word:
// the low 16 bits are the left channel, the high 16 bits the right one,
// each 0 (silent) to 0xFFFF (full).
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // False when no device answers; volume is then left unchanged.
    virtual bool GetVolume(uint32_t& volume) = 0;
    // False when no device answers; nothing is written then.
    virtual bool SetVolume(uint32_t volume) = 0;
};

} // namespace zuvo
