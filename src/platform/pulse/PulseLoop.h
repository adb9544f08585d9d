#pragma once

#include "platform/pulse/PulseLibrary.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zuvo::pulse {

// A thread of its own that loads libpulse and then runs a libpulse main
// loop, in place of libpulse's threaded main loop (which cannot be made
// before the library is there): starting one costs its maker nothing, and
// the library is loaded while the maker goes on.
//
// The loop's lock is held whenever the loop runs code (`started`,
// `stopping`, every callback of the loop's events and contexts) and is let
// go only while the loop waits, so taking it from another thread is always
// quick. Other threads take it to touch what that code touches.
class PulseLoop {
public:
    using Started = std::function<void(const Api& pa, pa_mainloop_api* loop)>;

    // Once start() has begun the thread and libpulse `library` is loaded,
    // `started` runs on the thread, before any event of the loop; when the
    // library cannot be loaded, neither hook ever runs. `stopping` runs
    // there when the loop ends (after `started`), to let go of what it made
    // on the loop.
    PulseLoop(std::string library, Started started, std::function<void()> stopping);
    // Stops the loop and joins the thread, if stop() has not.
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    // Begins the thread, once; later calls do nothing. Not with the lock held.
    void start();
    // Ends the loop (running `stopping`) and joins the thread; call it
    // before the owner's state that the hooks touch goes. Not with the lock
    // held.
    void stop();

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    // With the lock held: true once the library could not be loaded, so
    // nothing will ever run.
    bool failed() const { return m_failed; }
    // With the lock held: the library's functions while the loop runs,
    // nullptr before and after.
    const Api* api() const { return m_running ? &m_api : nullptr; }

private:
    void run();
    static int pollUnlocked(struct pollfd* fds, unsigned long count, int timeout, void* self);

    std::string m_library;
    Started m_started;
    std::function<void()> m_stopping;
    std::mutex m_mutex;
    Api m_api;
    pa_mainloop* m_loop = nullptr;
    bool m_running = false;
    bool m_failed = false;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace zuvo::pulse
