#pragma once

#include "platform/SoundDevice.h"

#include <chrono>
#include <memory>

namespace zuvo {

// The volume of the sound server's default sink, through libpulse. For use
// from one thread (the user-interface thread).
//
// The connection is made on first use and kept open; it never starts a
// server. Every wait on the server is bounded, and after a failed connection
// the next attempt waits a little (longer when the server did not answer at
// all), so a missing or hung server costs the caller almost nothing. Reads
// ask the server each time. Writes are sent without waiting for the answer,
// to the default sink as last asked for; that is asked again once the answer
// is older than `sinkFresh`, so a drag of the volume bar asks about once a
// second and a change of default sink is followed. Nothing is subscribed to,
// so the server sends nothing between calls.
class PulseSoundDevice : public SoundDevice {
public:
    struct Timing {
        std::chrono::milliseconds answer{500};       // longest wait for the server
        std::chrono::milliseconds retryRefused{200}; // after a refused connection
        std::chrono::milliseconds retryHung{3000};   // after a server that did not answer
        std::chrono::milliseconds sinkFresh{1000};   // how long writes trust the last answer
    };

    PulseSoundDevice();
    explicit PulseSoundDevice(Timing timing);
    ~PulseSoundDevice() override;
    PulseSoundDevice(const PulseSoundDevice&) = delete;
    PulseSoundDevice& operator=(const PulseSoundDevice&) = delete;

    bool GetVolume(uint32_t& volume) override;
    bool SetVolume(uint32_t volume) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zuvo
