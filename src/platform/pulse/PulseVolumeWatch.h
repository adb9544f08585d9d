#pragma once

#include "platform/pulse/PulseLibrary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zuvo {

// Follows the volume of the sound server's default sink as other programs
// change it (the desktop's mixer, pactl): libpulse's subscription to sink
// and server changes, on a connection and a thread of its own (which loads
// libpulse `library` first), so the caller never waits. Each new volume
// word is handed to `changed` on the thread that made the watch (it needs a
// Qt event loop), also the first one after connecting. A missing or
// restarted server is tried again every `retryMs`; the watch never starts a
// server. Without libpulse nothing is ever handed.
class PulseVolumeWatch {
public:
    using Changed = std::function<void(uint32_t volume)>;

    explicit PulseVolumeWatch(Changed changed, int retryMs = 1000,
                              std::string library = pulse::kLibrary);
    ~PulseVolumeWatch();
    PulseVolumeWatch(const PulseVolumeWatch&) = delete;
    PulseVolumeWatch& operator=(const PulseVolumeWatch&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zuvo
