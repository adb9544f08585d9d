#include "platform/mpv/MpvReaper.h"

#include <condition_variable>
#include <deque>
#include <mpv/client.h>
#include <mutex>
#include <thread>
#include <utility>

namespace zuvo {

namespace {

// The reaper's thread starts with the first core and runs for the rest of
// the process. It is never joined: at exit it may still be waiting for a core
// that does not end, and the process must not wait for it.
struct Reaper {
    std::mutex lock;
    std::condition_variable work;
    std::condition_variable idle;
    struct Core {
        mpv_handle* handle;
        std::function<void()> afterwards;
    };
    std::deque<Core> queue;
    int busy = 0; // cores handed over and not yet destroyed

    Reaper() {
        std::thread([this] { run(); }).detach();
    }

    void run() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            work.wait(hold, [this] { return !queue.empty(); });
            Core core = std::move(queue.front());
            queue.pop_front();
            hold.unlock();
            mpv_terminate_destroy(core.handle);
            if (core.afterwards)
                core.afterwards();
            hold.lock();
            if (--busy == 0)
                idle.notify_all();
        }
    }
};

// Made on first use and never destroyed, so its thread can outlive main().
Reaper& reaper() {
    static Reaper* r = new Reaper;
    return *r;
}

} // namespace

void MpvReaper::reap(mpv_handle* handle, std::function<void()> afterwards) {
    if (!handle) {
        if (afterwards)
            afterwards();
        return;
    }
    Reaper& r = reaper();
    std::lock_guard<std::mutex> hold(r.lock);
    r.queue.push_back({handle, std::move(afterwards)});
    ++r.busy;
    r.work.notify_one();
}

bool MpvReaper::drain(std::chrono::milliseconds limit) {
    Reaper& r = reaper();
    std::unique_lock<std::mutex> hold(r.lock);
    return r.idle.wait_for(hold, limit, [&r] { return r.busy == 0; });
}

} // namespace zuvo
