#include "platform/pulse/PulseSoundDevice.h"

#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulseLoop.h"
#include "platform/pulse/PulseVolumeMap.h"
#include "platform/pulse/PulseVolumeWatch.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace zuvo {

using Clock = std::chrono::steady_clock;

// Everything the loop's code touches is touched only with the loop's lock
// held: by the loop's own thread in its callbacks, and by the caller's
// thread for the few moments it takes to hand over a request. The lock is
// never held while the server is waited for, so taking it is always quick.
// Requests made while libpulse loads wait for the loop to start.
struct PulseSoundDevice::Impl {
    struct Sink {
        bool known = false;
        Clock::time_point askedAt{};
        uint32_t index = PA_INVALID_INDEX;
        pa_channel_map map{};
        pa_cvolume volume{};
    };

    Impl(Timing t, const std::string& library)
        : timing(t), retryDelay(t.retry),
          loop(
              library, [this](const pulse::Api& p, pa_mainloop_api* a) { started(p, a); },
              [this] { stopping(); }) {}

    // On the loop's thread, once libpulse is there: the requests made
    // meanwhile are taken up.
    void started(const pulse::Api& p, pa_mainloop_api* a) {
        pa = &p;
        api = a;
        kick = api->defer_new(api, &Impl::onKick, this);
        api->defer_enable(kick, 0);
        retryTimer = api->time_new(api, nullptr, &Impl::onRetry, this);
        beatTimer = api->time_new(api, nullptr, &Impl::onBeatDue, this);
        step();
    }

    void stopping() {
        drop();
        api->defer_free(kick);
        api->time_free(retryTimer);
        api->time_free(beatTimer);
        kick = nullptr;
        retryTimer = nullptr;
        beatTimer = nullptr;
    }

    Timing timing;
    const pulse::Api* pa = nullptr; // libpulse, once the loop runs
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
    // Last: its thread starts once all above is made, and ends first.
    pulse::PulseLoop loop;

    // Called with the lock held, from the caller's thread: false when the
    // request can never be served (no libpulse), so it is not kept.
    bool accepts() const { return !loop.failed(); }
    // Called with the lock held, from the caller's thread, after a request
    // was handed over; a loop still starting takes it up when it does.
    void wake() {
        if (kick)
            api->defer_enable(kick, 1);
    }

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
        if (ctx && !PA_CONTEXT_IS_GOOD(pa->contextGetState(ctx)))
            drop(); // a connection that failed, found outside its own callback
        if (!ctx) {
            if (!retryArmed)
                connect();
            return;
        }
        if (pa->contextGetState(ctx) != PA_CONTEXT_READY)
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
        ctx = pulse::connectContext(*pa, api, &Impl::onState, this);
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
        pulse::dropContext(*pa, ctx);
    }

    void armRetry() {
        if (retryArmed || !wantsConnection())
            return;
        const timeval at = pulse::after(retryDelay);
        api->time_restart(retryTimer, &at);
        retryArmed = true;
        // Watched for its return, the server is tried often enough to hear of
        // it soon.
        const auto longest = onBack ? std::min(timing.retryMax, timing.watch) : timing.retryMax;
        retryDelay = std::min(retryDelay * 2, longest);
    }

    static void onState(pa_context* c, void* user) {
        auto* self = static_cast<Impl*>(user);
        switch (self->pa->contextGetState(c)) {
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
            self->timedOut = self->pa->contextErrno(c) == PA_ERR_TIMEOUT;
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
        const timeval at = pulse::after(timing.beat);
        api->time_restart(beatTimer, &at);
        beatArmed = true;
    }

    static void onBeatDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
        auto* self = static_cast<Impl*>(user);
        self->beatArmed = false;
        if (!self->onBack || !self->ctx || self->pa->contextGetState(self->ctx) != PA_CONTEXT_READY)
            return; // armed again once connected
        pa_operation* op = self->pa->contextGetServerInfo(self->ctx, &Impl::onBeat, self);
        if (!op) {
            self->drop();
            self->armRetry();
            return;
        }
        self->pa->operationUnref(op);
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
            pa->contextGetSinkInfoByName(ctx, "@DEFAULT_SINK@", &Impl::onSinkInfo, this);
        if (!op) {
            drop();
            armRetry();
            return;
        }
        querying = true;
        pa->operationUnref(op);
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
            pa->contextSetSinkVolumeByIndex(ctx, sink.index, &cv, &Impl::onWritten, this);
        if (!op) {
            drop();
            armRetry();
            return;
        }
        pa->operationUnref(op);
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

std::string PulseSoundDevice::defaultLibrary() {
    return pulse::kLibrary;
}

PulseSoundDevice::PulseSoundDevice(Timing timing, Begin begin, std::string library)
    : m_library(std::move(library)), d(std::make_unique<Impl>(timing, m_library)) {
    if (begin == Begin::Now)
        start();
}

void PulseSoundDevice::start() {
    if (m_started)
        return;
    m_started = true;
    d->loop.start();
    if (m_watchLater)
        m_watch = std::make_unique<PulseVolumeWatch>(std::move(m_watchLater), 1000, m_library);
}

PulseSoundDevice::~PulseSoundDevice() = default;

void PulseSoundDevice::requestVolume(VolumeAnswer answer) {
    if (!answer)
        return;
    std::lock_guard<pulse::PulseLoop> held(d->loop);
    if (!d->accepts())
        return;
    d->readers.push_back(std::move(answer));
    d->wake();
}

void PulseSoundDevice::watchServer(std::function<void(Back)> back) {
    std::lock_guard<pulse::PulseLoop> held(d->loop);
    if (!d->accepts())
        return;
    d->onBack = std::move(back);
    d->wake();
}

bool PulseSoundDevice::serverAnswers() const {
    std::lock_guard<pulse::PulseLoop> held(d->loop);
    // An open connection whose question waits too long is no answer.
    return d->ctx && d->pa->contextGetState(d->ctx) == PA_CONTEXT_READY && !d->timedOut &&
           !(d->beating && Clock::now() - d->beatAt > d->timing.stall);
}

bool PulseSoundDevice::serverStalled() const {
    std::lock_guard<pulse::PulseLoop> held(d->loop);
    bool stalled = d->timedOut;
    if (d->ctx) {
        const auto now = Clock::now();
        const pa_context_state_t state = d->pa->contextGetState(d->ctx);
        if (state == PA_CONTEXT_READY) {
            stalled = stalled || (d->beating && now - d->beatAt > d->timing.stall);
        } else {
            const bool waiting = PA_CONTEXT_IS_GOOD(state);
            stalled = waiting && (stalled || now - d->connectedAt > d->timing.stall);
        }
    }
    return stalled;
}

void PulseSoundDevice::setVolume(uint32_t volume) {
    std::lock_guard<pulse::PulseLoop> held(d->loop);
    if (!d->accepts())
        return;
    d->toWrite = volume;
    d->wake();
}

void PulseSoundDevice::watchVolume(VolumeAnswer changed) {
    if (!m_started) {
        m_watchLater = std::move(changed);
        return;
    }
    m_watch = std::make_unique<PulseVolumeWatch>(std::move(changed), 1000, m_library);
}

} // namespace zuvo
