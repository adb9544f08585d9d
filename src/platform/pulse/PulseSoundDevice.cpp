#include "platform/pulse/PulseSoundDevice.h"

#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulseVolumeMap.h"
#include "platform/pulse/PulseVolumeWatch.h"

#include <QMetaObject>
#include <QObject>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace zuvo {

using Clock = std::chrono::steady_clock;

// Everything below `loop` is touched only with the loop's lock held: by the
// loop's own thread in its callbacks, and by the caller's thread for the few
// moments it takes to hand over a request. The lock is never held while the
// server is waited for, so taking it is always quick.
struct PulseSoundDevice::Impl {
    struct Sink {
        bool known = false;
        Clock::time_point askedAt{};
        uint32_t index = PA_INVALID_INDEX;
        pa_channel_map map{};
        pa_cvolume volume{};
    };

    explicit Impl(Timing t) : timing(t), retryDelay(t.retry) {}

    bool start() {
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        api = pa_threaded_mainloop_get_api(loop);
        kick = api->defer_new(api, &Impl::onKick, this);
        api->defer_enable(kick, 0);
        retryTimer = api->time_new(api, nullptr, &Impl::onRetry, this);
        beatTimer = api->time_new(api, nullptr, &Impl::onBeatDue, this);
        if (pa_threaded_mainloop_start(loop) < 0) {
            freeEvents();
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
            return false;
        }
        return true;
    }

    ~Impl() {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        drop();
        freeEvents();
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop); // joins the loop's thread
        pa_threaded_mainloop_free(loop);
    }

    void freeEvents() {
        if (kick)
            api->defer_free(kick);
        if (retryTimer)
            api->time_free(retryTimer);
        if (beatTimer)
            api->time_free(beatTimer);
        kick = nullptr;
        retryTimer = nullptr;
        beatTimer = nullptr;
    }

    Timing timing;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_defer_event* kick = nullptr;      // runs step() on the loop's thread
    pa_time_event* retryTimer = nullptr; // the next connection attempt
    bool retryArmed = false;
    pa_time_event* beatTimer = nullptr; // the next question of a watched connection
    bool beatArmed = false;
    bool beating = false; // a question of the watched connection is on its way
    Clock::time_point beatAt{};
    std::chrono::milliseconds retryDelay;
    pa_context* ctx = nullptr;
    Sink sink; // the default sink, as last asked

    std::vector<VolumeAnswer> readers; // reads waiting for an answer
    std::optional<uint32_t> toWrite;   // the latest value not yet sent
    std::optional<uint32_t> inFlight;  // the value sent and not yet confirmed
    bool querying = false;             // a question about the sink is on its way
    std::function<void(Back)> onBack;  // told when the server answers again
    bool connectedBefore = false;
    Clock::time_point connectedAt{}; // when the connection now made began
    bool unanswered = false;         // an attempt failed since the last answer
    bool timedOut = false;           // the server did not answer within libpulse's timeout
    QObject answerer;                // lives on the caller's thread; answers run there

    // Called with the lock held, from the caller's thread.
    void wake() { api->defer_enable(kick, 1); }

    static void onKick(pa_mainloop_api*, pa_defer_event* e, void* user) {
        auto* self = static_cast<Impl*>(user);
        self->api->defer_enable(e, 0);
        self->step();
    }

    static void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
        auto* self = static_cast<Impl*>(user);
        self->retryArmed = false;
        self->step();
    }

    bool hasWork() const { return !readers.empty() || toWrite.has_value(); }
    bool wantsConnection() const { return hasWork() || onBack; }

    // The one place that decides what to do next; runs on the loop's thread.
    void step() {
        if (!wantsConnection())
            return;
        if (ctx && !PA_CONTEXT_IS_GOOD(pa_context_get_state(ctx)))
            drop(); // a connection that failed, found outside its own callback
        if (!ctx) {
            if (!retryArmed)
                connect();
            return;
        }
        if (pa_context_get_state(ctx) != PA_CONTEXT_READY)
            return; // the state will call again
        if (onBack && !beating && !beatArmed)
            armBeat();
        if (querying || inFlight || !hasWork())
            return; // the answer will call again
        // A write first, then the reads, so that a read sees the writes
        // before it; a read always asks the server anew.
        const bool fresh = sink.known && Clock::now() - sink.askedAt < timing.sinkFresh;
        if (!fresh || (!toWrite && !readers.empty()))
            querySink();
        else if (toWrite)
            write();
    }

    void connect() {
        connectedAt = Clock::now();
        ctx = pulse::connectContext(api, &Impl::onState, this);
        if (!ctx) {
            drop();
            armRetry();
        }
    }

    // What a lost connection leaves: no answer comes for what was asked.
    void forget() {
        sink.known = false;
        querying = false;
        beating = false;
        if (inFlight && !toWrite)
            toWrite = inFlight; // unconfirmed: written again on the next connection
        inFlight.reset();
    }

    void drop() {
        forget();
        pulse::dropContext(ctx);
    }

    void armRetry() {
        if (retryArmed || !wantsConnection())
            return;
        struct timeval tv;
        pa_timeval_add(pa_gettimeofday(&tv),
                       static_cast<pa_usec_t>(retryDelay.count()) * PA_USEC_PER_MSEC);
        api->time_restart(retryTimer, &tv);
        retryArmed = true;
        // Watched for its return, the server is tried often enough to hear of
        // it soon.
        const auto longest = onBack ? std::min(timing.retryMax, timing.watch) : timing.retryMax;
        retryDelay = std::min(retryDelay * 2, longest);
    }

    static void onState(pa_context* c, void* user) {
        auto* self = static_cast<Impl*>(user);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY: {
            self->retryDelay = self->timing.retry;
            // Back after a loss, after refused attempts, or after a freeze
            // that held this connection up.
            const bool late = Clock::now() - self->connectedAt > self->timing.stall;
            if (self->connectedBefore || self->unanswered)
                self->tellBack(Back::Restarted);
            else if (late)
                self->tellBack(Back::Thawed);
            self->connectedBefore = true;
            self->unanswered = false;
            self->timedOut = false;
            self->step();
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->unanswered = true;
            self->timedOut = pa_context_errno(c) == PA_ERR_TIMEOUT;
            // The context is let go in step(), outside its own callback.
            self->forget();
            self->armRetry();
            break;
        default:
            break;
        }
    }

    // A watched connection that is open asks the server a small question
    // every `beat`, so that a freeze is seen while nothing else is asked:
    // a player opening the server then would wait with it. An answer that
    // comes late, or after libpulse gave up on one, is a return.
    void armBeat() {
        struct timeval tv;
        pa_timeval_add(pa_gettimeofday(&tv),
                       static_cast<pa_usec_t>(timing.beat.count()) * PA_USEC_PER_MSEC);
        api->time_restart(beatTimer, &tv);
        beatArmed = true;
    }

    static void onBeatDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
        auto* self = static_cast<Impl*>(user);
        self->beatArmed = false;
        if (!self->onBack || !self->ctx || pa_context_get_state(self->ctx) != PA_CONTEXT_READY)
            return; // armed again once connected
        pa_operation* op = pa_context_get_server_info(self->ctx, &Impl::onBeat, self);
        if (!op) {
            self->drop();
            self->armRetry();
            return;
        }
        pa_operation_unref(op);
        self->beating = true;
        self->beatAt = Clock::now();
    }

    static void onBeat(pa_context* c, const pa_server_info* info, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (c != self->ctx || !self->beating)
            return;
        self->beating = false;
        if (!info) {
            // libpulse's timeout: the server is there and still answers
            // nothing, and the connection stays open.
            self->timedOut = true;
        } else {
            const bool late = self->timedOut || Clock::now() - self->beatAt > self->timing.stall;
            self->timedOut = false;
            if (late)
                self->tellBack(Back::Thawed);
        }
        self->step();
    }

    void tellBack(Back how) {
        if (onBack)
            QMetaObject::invokeMethod(
                &answerer, [back = onBack, how] { back(how); }, Qt::QueuedConnection);
    }

    void querySink() {
        pa_operation* op =
            pa_context_get_sink_info_by_name(ctx, "@DEFAULT_SINK@", &Impl::onSinkInfo, this);
        if (!op) {
            drop();
            armRetry();
            return;
        }
        querying = true;
        pa_operation_unref(op);
    }

    static void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (!eol) {
            if (info) {
                self->sink.known = info->volume.channels > 0;
                self->sink.askedAt = Clock::now();
                self->sink.index = info->index;
                self->sink.map = info->channel_map;
                self->sink.volume = info->volume;
            }
            return;
        }
        // The end of the answer; eol < 0 (no such sink) comes without info.
        self->querying = false;
        if (eol < 0)
            self->sink.known = false;
        if (!self->sink.known) {
            // A server without a default sink: nothing to read or write now.
            self->readers.clear();
            self->toWrite.reset();
            return;
        }
        if (!self->toWrite)
            self->answerReaders(PulseVolumeMap::toWord(self->sink.volume, self->sink.map));
        self->step();
    }

    void answerReaders(uint32_t word) {
        for (VolumeAnswer& answer : readers)
            QMetaObject::invokeMethod(
                &answerer, [answer = std::move(answer), word] { answer(word); },
                Qt::QueuedConnection);
        readers.clear();
    }

    void write() {
        const pa_cvolume cv = PulseVolumeMap::toSink(*toWrite, sink.map);
        pa_operation* op =
            pa_context_set_sink_volume_by_index(ctx, sink.index, &cv, &Impl::onWritten, this);
        if (!op) {
            drop();
            armRetry();
            return;
        }
        pa_operation_unref(op);
        inFlight = toWrite;
        toWrite.reset();
        sink.volume = cv;
    }

    static void onWritten(pa_context*, int success, void* user) {
        auto* self = static_cast<Impl*>(user);
        self->inFlight.reset();
        if (!success)
            self->sink.known = false; // the sink went: ask again before the next write
        self->step();
    }
};

PulseSoundDevice::PulseSoundDevice() : PulseSoundDevice(Timing{}) {}

PulseSoundDevice::PulseSoundDevice(Timing timing) : d(std::make_unique<Impl>(timing)) {
    if (!d->start())
        d.reset(); // no loop: a device that never answers
}

PulseSoundDevice::~PulseSoundDevice() = default;

void PulseSoundDevice::requestVolume(VolumeAnswer answer) {
    if (!d || !answer)
        return;
    pa_threaded_mainloop_lock(d->loop);
    d->readers.push_back(std::move(answer));
    d->wake();
    pa_threaded_mainloop_unlock(d->loop);
}

void PulseSoundDevice::watchServer(std::function<void(Back)> back) {
    if (!d)
        return;
    pa_threaded_mainloop_lock(d->loop);
    d->onBack = std::move(back);
    d->wake();
    pa_threaded_mainloop_unlock(d->loop);
}

bool PulseSoundDevice::serverAnswers() const {
    if (!d)
        return false;
    pa_threaded_mainloop_lock(d->loop);
    // An open connection whose question waits too long is no answer.
    const bool up = d->ctx && pa_context_get_state(d->ctx) == PA_CONTEXT_READY && !d->timedOut &&
                    !(d->beating && Clock::now() - d->beatAt > d->timing.stall);
    pa_threaded_mainloop_unlock(d->loop);
    return up;
}

bool PulseSoundDevice::serverStalled() const {
    if (!d)
        return false;
    pa_threaded_mainloop_lock(d->loop);
    bool stalled = d->timedOut;
    if (d->ctx) {
        const auto now = Clock::now();
        const pa_context_state_t state = pa_context_get_state(d->ctx);
        if (state == PA_CONTEXT_READY) {
            stalled = stalled || (d->beating && now - d->beatAt > d->timing.stall);
        } else {
            const bool waiting = PA_CONTEXT_IS_GOOD(state);
            stalled = waiting && (stalled || now - d->connectedAt > d->timing.stall);
        }
    }
    pa_threaded_mainloop_unlock(d->loop);
    return stalled;
}

void PulseSoundDevice::setVolume(uint32_t volume) {
    if (!d)
        return;
    pa_threaded_mainloop_lock(d->loop);
    d->toWrite = volume;
    d->wake();
    pa_threaded_mainloop_unlock(d->loop);
}

void PulseSoundDevice::watchVolume(VolumeAnswer changed) {
    m_watch = std::make_unique<PulseVolumeWatch>(std::move(changed));
}

} // namespace zuvo
