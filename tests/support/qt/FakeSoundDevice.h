#pragma once

#include "platform/SoundDevice.h"

#include <cstdint>
#include <vector>

namespace zuvo::test {

// A sound device in memory: answers the volume last set, records every
// write, and can play "no device" (both calls then fail and nothing changes).
class FakeSoundDevice : public SoundDevice {
public:
    explicit FakeSoundDevice(uint32_t initial = 0xFFFFFFFFu) : volume(initial) {}

    bool GetVolume(uint32_t& out) override;
    bool SetVolume(uint32_t value) override;

    // Sets the volume as another program would, without recording a write.
    void setExternally(uint32_t value) { volume = value; }

    bool present = true;          // false: no device answers
    uint32_t volume;              // the device's current volume word
    std::vector<uint32_t> writes; // every successful SetVolume, in order
    int reads = 0;                // GetVolume calls, answered or not
    int refusedWrites = 0;        // SetVolume calls while no device answered
};

} // namespace zuvo::test
