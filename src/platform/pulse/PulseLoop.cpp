#include "platform/pulse/PulseLoop.h"

#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <utility>

namespace zuvo::pulse {

PulseLoop::PulseLoop(std::string library, Started started, std::function<void()> stopping)
    : m_library(std::move(library)), m_started(std::move(started)),
      m_stopping(std::move(stopping)) {}

PulseLoop::~PulseLoop() {
    stop();
}

void PulseLoop::start() {
    std::lock_guard<std::mutex> held(m_mutex);
    if (!m_thread.joinable() && !m_quit)
        m_thread = std::thread([this] { run(); });
}

void PulseLoop::stop() {
    {
        std::lock_guard<std::mutex> held(m_mutex);
        m_quit = true;
        if (m_loop)
            m_api.mainloopWakeup(m_loop);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void PulseLoop::run() {
    // Signals are the main thread's (the orderly exit waits for them there).
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    pthread_setname_np(pthread_self(), "zuvo-sound");

    // Loaded without the lock: the maker's calls meanwhile only queue work.
    const std::optional<Api> api = loadApi(m_library.c_str());
    pa_mainloop* loop = api ? api->mainloopNew() : nullptr;
    std::unique_lock<std::mutex> held(m_mutex);
    if (!loop) {
        m_failed = true;
        return;
    }
    m_api = *api;
    m_loop = loop;
    m_api.mainloopSetPollFunc(loop, &PulseLoop::pollUnlocked, this);
    if (!m_quit) {
        m_running = true;
        m_started(m_api, m_api.mainloopGetApi(loop));
        int ignored = 0;
        while (!m_quit && m_api.mainloopIterate(loop, 1, &ignored) >= 0) {
        }
        m_stopping();
        m_running = false;
    }
    m_loop = nullptr;
    m_api.mainloopFree(loop);
}

// The loop waits without the lock, so that other threads can hand it work.
int PulseLoop::pollUnlocked(struct pollfd* fds, unsigned long count, int timeout, void* self) {
    auto* loop = static_cast<PulseLoop*>(self);
    loop->m_mutex.unlock();
    const int ready = ::poll(fds, count, timeout);
    loop->m_mutex.lock();
    return ready;
}

} // namespace zuvo::pulse
