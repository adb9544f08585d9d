/*
 * Keeps a subscribed connection and turns sink events into volume words for one callback. An event
 * only prompts a question: ask() queries the default sink, onSink() converts the answer, and
 * report() passes on a word that differs from the last. A failed connection is dropped and tried
 * again from a timer, at a fixed interval. `querying` and `again` hold the questions to one at a
 * time.
 */
#include "platform/pulse/PulseVolumeWatch.h"

#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulseLoop.h"
#include "platform/pulse/PulseVolumeMap.h"

#include <QMetaObject>
#include <QObject>

#include <optional>

namespace zuvo {

// Everything the loop's code touches is touched on the loop's thread, or
// with its lock held.
struct PulseVolumeWatch::Impl {
    Impl(Changed c, int retry, const std::string& library)
        : changed(std::move(c)), retryMs(retry),
          loop(
              library,
              [this](const pulse::Api& p, pa_mainloop_api* a) {
                  pa = &p;
                  api = a;
                  // Made without a time, so it stays idle until retryLater() sets one.
                  retryTimer = api->time_new(api, nullptr, &Impl::onRetry, this);
                  connect();
              },
              [this] {
                  drop();
                  api->time_free(retryTimer);
              }) {}

    Changed changed;
    int retryMs;
    const pulse::Api* pa = nullptr; // libpulse, once the loop runs
    pa_mainloop_api* api = nullptr;
    pa_time_event* retryTimer = nullptr;
    pa_context* ctx = nullptr;
    bool querying = false; // a question about the sink is on its way
    bool again = false;    // a change came while it was
    std::optional<uint32_t> last;
    QObject answerer; // lives on the caller's thread; changes are handed over there
    // Last: its thread starts once all above is made, and ends first.
    pulse::PulseLoop loop;

    void drop() {
        // Left set, it would keep ask() on the next connection waiting for an answer to the old
        // one.
        querying = false;
        last.reset(); // the first answer of the next connection is reported
        pulse::dropContext(*pa, ctx);
    }

    void connect() {
        ctx = pulse::connectContext(*pa, api, &Impl::onState, this);
        if (!ctx) {
            drop();
            retryLater();
        }
    }

    void retryLater() {
        const timeval at = pulse::after(std::chrono::milliseconds(retryMs));
        // The one timer is reused: calling again moves the attempt instead of adding another.
        api->time_restart(retryTimer, &at);
    }

    static void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (!self->ctx)
            self->connect();
    }

    static void onState(pa_context* c, void* user) {
        auto* self = static_cast<Impl*>(user);
        switch (self->pa->contextGetState(c)) {
        case PA_CONTEXT_READY:
            // The callback is in place before subscribing, and the first question follows the
            // subscription, so a change made in between brings an event instead of going unseen.
            self->pa->contextSetSubscribeCallback(c, &Impl::onEvent, self);
            if (pa_operation* op = self->pa->contextSubscribe(
                    c,
                    static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                        PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr))
                self->pa->operationUnref(op);
            self->ask();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->drop();
            self->retryLater();
            break;
        default:
            break;
        }
    }

    // A sink changed, or the server's default sink did.
    static void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* user) {
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SERVER)
            static_cast<Impl*>(user)->ask();
    }

    // Changes during a question are folded into one more: three events while it is on its way just
    // set `again`, and onSink() then asks once.
    void ask() {
        if (querying) {
            again = true;
            return;
        }
        pa_operation* op = pa->contextGetSinkInfoByName(ctx, "@DEFAULT_SINK@", &Impl::onSink, this);
        if (!op)
            return;
        querying = true;
        again = false;
        pa->operationUnref(op);
    }

    // Called with info and eol 0 for the sink, then with a nonzero eol to end the answer, negative
    // on failure. Only that end clears `querying`.
    static void onSink(pa_context*, const pa_sink_info* info, int eol, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (!eol) {
            // A sink without channels would convert to word 0 and be reported as silence.
            if (info && info->volume.channels > 0)
                self->report(PulseVolumeMap::toWord(info->volume, info->channel_map));
            return;
        }
        self->querying = false;
        if (self->again && self->ctx)
            self->ask();
    }

    void report(uint32_t word) {
        // An empty `last` differs from every word. A move from one level above PA_VOLUME_NORM to
        // another ends here, as both read 0xFFFF.
        if (last == word)
            return;
        last = word;
        QMetaObject::invokeMethod(
            &answerer, [this, word] { changed(word); }, Qt::QueuedConnection);
    }
};

PulseVolumeWatch::PulseVolumeWatch(Changed changed, int retryMs, std::string library)
    : d(std::make_unique<Impl>(std::move(changed), retryMs, library)) {
    d->loop.start();
}

PulseVolumeWatch::~PulseVolumeWatch() = default;

} // namespace zuvo
