#include "platform/pulse/PulseSoundDevice.h"

#include "platform/pulse/PulseVolumeMap.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <functional>

namespace zuvo {

using Clock = std::chrono::steady_clock;

// Everything runs on the caller's thread: a plain pa_mainloop that is only
// iterated inside GetVolume and SetVolume, each time with a deadline.
struct PulseSoundDevice::Impl {
    explicit Impl(Timing t) : timing(t), loop(pa_mainloop_new()) {}
    ~Impl() {
        drop();
        if (loop)
            pa_mainloop_free(loop);
    }

    struct Sink {
        bool known = false;
        Clock::time_point askedAt{};
        uint32_t index = PA_INVALID_INDEX;
        pa_channel_map map{};
        pa_cvolume volume{};
    };

    Timing timing;
    pa_mainloop* loop;
    pa_context* ctx = nullptr;
    Clock::time_point retryAt{};
    Sink sink;          // the default sink, as last asked
    int unanswered = 0; // writes the server has not confirmed yet
    static constexpr int kMaxUnanswered = 16;

    // The sink to write to: the one last asked for, while that answer is
    // recent; else asked for again, so a change of default sink is followed.
    bool currentSink() {
        if (sink.known && Clock::now() - sink.askedAt < timing.sinkFresh)
            return true;
        return querySink();
    }

    bool alive() const { return ctx && PA_CONTEXT_IS_GOOD(pa_context_get_state(ctx)); }
    bool ready() const { return ctx && pa_context_get_state(ctx) == PA_CONTEXT_READY; }

    void drop() {
        sink.known = false;
        unanswered = 0;
        if (!ctx)
            return;
        pa_context_disconnect(ctx);
        pa_context_unref(ctx);
        ctx = nullptr;
    }

    void fail(bool hung) {
        drop();
        retryAt = Clock::now() + (hung ? timing.retryHung : timing.retryRefused);
    }

    // Runs the loop until done() holds, the connection breaks or the deadline
    // passes. True when done() holds.
    bool pumpUntil(const std::function<bool()>& done, Clock::time_point deadline) {
        while (!done()) {
            if (!alive())
                return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 ||
                pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                return false;
        }
        return true;
    }

    // Handles what the server has already sent (answers, a hang-up)
    // and flushes what is queued for it, without waiting.
    void pumpPending() {
        for (int i = 0; i < 16 && alive(); ++i)
            if (pa_mainloop_iterate(loop, 0, nullptr) <= 0)
                break;
        if (ctx && !alive())
            fail(false);
    }

    bool connect() {
        if (ready())
            return true;
        if (ctx)
            drop();
        if (Clock::now() < retryAt)
            return false;
        ctx = pa_context_new(pa_mainloop_get_api(loop), "Zuvo");
        if (!ctx) {
            fail(false);
            return false;
        }
        if (pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            fail(false);
            return false;
        }
        const auto deadline = Clock::now() + timing.answer;
        if (!pumpUntil([this] { return ready(); }, deadline)) {
            fail(alive()); // still connecting at the deadline: the server hangs
            return false;
        }
        return true;
    }

    // Asks the server for the default sink and waits for the answer.
    bool querySink() {
        struct Query {
            bool done = false;
            bool found = false;
            Sink sink;
        } q;
        pa_operation* op = pa_context_get_sink_info_by_name(
            ctx, "@DEFAULT_SINK@",
            [](pa_context*, const pa_sink_info* info, int eol, void* user) {
                auto* q = static_cast<Query*>(user);
                if (eol) {
                    q->done = true;
                    return;
                }
                if (info && !q->found) {
                    q->found = true;
                    q->sink.known = true;
                    q->sink.askedAt = Clock::now();
                    q->sink.index = info->index;
                    q->sink.map = info->channel_map;
                    q->sink.volume = info->volume;
                }
            },
            &q);
        if (!op) {
            fail(false);
            return false;
        }
        const bool answered = pumpUntil([&q] { return q.done; }, Clock::now() + timing.answer);
        if (!answered)
            pa_operation_cancel(op); // q goes out of scope: no late callback
        pa_operation_unref(op);
        if (!answered) {
            fail(alive());
            return false;
        }
        if (!q.found || q.sink.volume.channels == 0) {
            sink.known = false; // a server without a default sink
            return false;
        }
        sink = q.sink;
        return true;
    }

    static void onWritten(pa_context*, int success, void* user) {
        auto* self = static_cast<Impl*>(user);
        --self->unanswered;
        if (!success)
            self->sink.known = false;
    }

    // Writes faster than the server takes them wait for it, a little, so
    // that unanswered requests cannot pile up.
    bool roomToWrite() {
        if (unanswered < kMaxUnanswered)
            return true;
        if (pumpUntil([this] { return unanswered < kMaxUnanswered; }, Clock::now() + timing.answer))
            return true;
        fail(alive());
        return false;
    }
};

PulseSoundDevice::PulseSoundDevice() : PulseSoundDevice(Timing{}) {}

PulseSoundDevice::PulseSoundDevice(Timing timing) : d(std::make_unique<Impl>(timing)) {}

PulseSoundDevice::~PulseSoundDevice() = default;

bool PulseSoundDevice::GetVolume(uint32_t& volume) {
    if (!d->loop)
        return false;
    d->pumpPending();
    if (!d->connect() || !d->querySink())
        return false;
    volume = PulseVolumeMap::toWord(d->sink.volume, d->sink.map);
    return true;
}

bool PulseSoundDevice::SetVolume(uint32_t volume) {
    if (!d->loop)
        return false;
    d->pumpPending();
    if (!d->connect())
        return false;
    if (!d->currentSink() || !d->roomToWrite())
        return false;
    const pa_cvolume cv = PulseVolumeMap::toSink(volume, d->sink.map);
    pa_operation* op =
        pa_context_set_sink_volume_by_index(d->ctx, d->sink.index, &cv, &Impl::onWritten, d.get());
    if (!op) {
        d->fail(false);
        return false;
    }
    pa_operation_unref(op);
    ++d->unanswered;
    d->sink.volume = cv;
    d->pumpPending(); // send it now
    return d->ready();
}

} // namespace zuvo
