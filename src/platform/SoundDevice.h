#pragma once

#include <cstdint>
#include <functional>

namespace zuvo {

// The volume of the sound device, as the classic wave-out volume word:
// the low 16 bits are the left channel, the high 16 bits the right one,
// each 0 (silent) to 0xFFFF (full).
//
// Neither call waits for the device, so a slow, frozen or missing sound
// server never holds up the caller.
class SoundDevice {
public:
    using VolumeAnswer = std::function<void(uint32_t volume)>;

    virtual ~SoundDevice() = default;
    // Asks for the device's volume. `answer` runs on the calling thread,
    // from its event loop, once the device answers; never when none does.
    virtual void requestVolume(VolumeAnswer answer) = 0;
    // Sets the device's volume. While the device does not answer, the
    // latest value waits and is written when it answers again.
    virtual void setVolume(uint32_t volume) = 0;
    // From now on, `changed` runs on the calling thread, from its event
    // loop, with the device's volume whenever it changes, whoever changed
    // it (Zuvo's own writes included); also once it is first known.
    virtual void watchVolume(VolumeAnswer changed) = 0;
};

} // namespace zuvo
