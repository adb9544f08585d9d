#include "support/qt/FakeSoundDevice.h"

namespace zuvo::test {

bool FakeSoundDevice::GetVolume(uint32_t& out) {
    ++reads;
    if (!present)
        return false;
    out = volume;
    return true;
}

bool FakeSoundDevice::SetVolume(uint32_t value) {
    if (!present) {
        ++refusedWrites;
        return false;
    }
    volume = value;
    writes.push_back(value);
    return true;
}

} // namespace zuvo::test
