#pragma once

#include "platform/SoundDevice.h"

#include <cstdint>
#include <vector>

namespace zuvo::test {

// A sound device in memory: answers the volume last set (at once, inside
// requestVolume), records every write, and can play "no device" (nothing is
// answered or written then) or a slow one (reads wait until answerReads()).
class FakeSoundDevice : public SoundDevice {
public:
    explicit FakeSoundDevice(uint32_t initial = 0xFFFFFFFFu) : volume(initial) {}

    void requestVolume(VolumeAnswer answer) override;
    void setVolume(uint32_t value) override;

    void watchVolume(VolumeAnswer changed) override { watchers.push_back(std::move(changed)); }

    // Sets the volume as another program would, without recording a write.
    void setExternally(uint32_t value) { volume = value; }
    // The same, and tells the watchers (at once).
    void changeExternally(uint32_t value);
    // Answers the reads held while `holdReads` was on, with the current volume.
    void answerReads();

    bool present = true;          // false: no device answers
    bool holdReads = false;       // true: reads wait for answerReads()
    uint32_t volume;              // the device's current volume word
    std::vector<uint32_t> writes; // every write while present, in order
    int reads = 0;                // requestVolume calls, answered or not
    int refusedWrites = 0;        // setVolume calls while no device answered
    std::vector<VolumeAnswer> watchers;

private:
    std::vector<VolumeAnswer> m_held;
};

} // namespace zuvo::test
