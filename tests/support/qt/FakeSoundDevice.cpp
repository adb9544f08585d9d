/*
 * Keeps one volume word that reads answer and writes replace; only changeExternally tells the
 * watchers.
 */
#include "support/qt/FakeSoundDevice.h"

#include <utility>

namespace zuvo::test {

void FakeSoundDevice::requestVolume(VolumeAnswer answer) {
    ++reads;
    if (!present)
        return;
    if (holdReads) {
        m_held.push_back(std::move(answer));
        return;
    }
    answer(volume);
}

void FakeSoundDevice::answerReads() {
    // Moved out before any answer runs, so a read held from inside an answer waits for the next
    // call instead of growing the vector being walked.
    std::vector<VolumeAnswer> held = std::move(m_held);
    m_held.clear();
    for (VolumeAnswer& answer : held)
        answer(volume);
}

void FakeSoundDevice::setVolume(uint32_t value) {
    if (!present) {
        ++refusedWrites;
        return;
    }
    volume = value;
    writes.push_back(value);
}

void FakeSoundDevice::changeExternally(uint32_t value) {
    volume = value;
    for (const VolumeAnswer& watcher : watchers)
        watcher(value);
}

} // namespace zuvo::test
