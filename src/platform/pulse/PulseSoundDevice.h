#pragma once

#include "platform/SoundDevice.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace zuvo {

class PulseVolumeWatch;

// The volume of the sound server's default sink, through libpulse. Its
// calls are made from the thread that made it (the user-interface thread),
// which needs a Qt event loop for the answers.
//
// The server is spoken to only from a thread of its own, which loads
// libpulse first (pulse::PulseLoop), so neither the library nor a frozen or
// missing server costs the caller anything; requests made while it loads
// are taken up once it has. Without libpulse the device is one whose server
// never answers. The connection is made when there is something to ask or write,
// and kept; it never starts a server. One write is on its way at a time:
// values set meanwhile replace each other, so the latest is written as soon
// as the server takes writes again, after a freeze or a restart. While a
// read or a write waits for a server that is gone, the connection is tried
// again, first after `retry`, then at growing intervals up to `retryMax`.
// Writes go to the default sink as last asked for; that is asked again once
// the answer is older than `sinkFresh`, so a change of default sink is
// followed.
class PulseSoundDevice : public SoundDevice {
public:
    struct Timing {
        std::chrono::milliseconds retry{200};      // first retry after a lost connection
        std::chrono::milliseconds retryMax{3200};  // longest interval between retries
        std::chrono::milliseconds sinkFresh{1000}; // how long writes trust the last answer
        std::chrono::milliseconds watch{500};      // longest interval while watched
        std::chrono::milliseconds stall{250};      // an unanswered connection: frozen
        std::chrono::milliseconds beat{500};       // how often a watched server is asked
    };

    // When the device's threads begin to load libpulse: at once, or only
    // at start(), so that a program can keep the loading off its start (it
    // takes the dynamic loader's lock, which the program's own loading
    // then waits for).
    enum class Begin { Now, OnStart };

    PulseSoundDevice();
    // `library`: the libpulse to load (the one the build found, unless a
    // test asks for another).
    explicit PulseSoundDevice(Timing timing, Begin begin = Begin::Now,
                              std::string library = defaultLibrary());
    ~PulseSoundDevice() override;
    PulseSoundDevice(const PulseSoundDevice&) = delete;
    PulseSoundDevice& operator=(const PulseSoundDevice&) = delete;

    // Begins the device's threads, if Begin::OnStart held them; what was
    // asked meanwhile is taken up then. Later calls do nothing.
    void start();

    void requestVolume(VolumeAnswer answer) override;
    void setVolume(uint32_t volume) override;
    // On a connection of its own (PulseVolumeWatch).
    void watchVolume(VolumeAnswer changed) override;
    // How the server came to answer again.
    enum class Back {
        Restarted, // after a lost connection or refused attempts: outputs must reopen
        Thawed,    // after a freeze: open outputs carry on by themselves
    };
    // From now on keeps a connection to the server, and runs `back` on the
    // calling thread (from its event loop) each time the server answers
    // again after it did not: after a restart of the server, and after a
    // freeze that held up a connection or a question for longer than
    // `stall`. While watched, an open connection asks the server something
    // every `beat`, so a freeze is seen while nothing else is asked.
    void watchServer(std::function<void(Back)> back);
    // Whether the server answers now.
    bool serverAnswers() const;
    // Whether the server is there but answers nothing: a connection or a
    // watched connection's question waits for it longer than `stall`, or
    // the last one timed out. A program that opened the server now would
    // wait with it.
    bool serverStalled() const;

private:
    static std::string defaultLibrary();

    std::string m_library;
    struct Impl;
    std::unique_ptr<Impl> d;
    bool m_started = false;
    VolumeAnswer m_watchLater; // a watch asked for before start()
    std::unique_ptr<PulseVolumeWatch> m_watch;
};

} // namespace zuvo
