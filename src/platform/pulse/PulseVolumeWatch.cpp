#include "platform/pulse/PulseVolumeWatch.h"

#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulseVolumeMap.h"

#include <QMetaObject>
#include <QObject>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <optional>

namespace zuvo {

// Everything below `loop` is touched on the loop's thread, or with its lock
// held.
struct PulseVolumeWatch::Impl {
    Impl(Changed c, int retry) : changed(std::move(c)), retryMs(retry) {}

    Changed changed;
    int retryMs;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_time_event* retryTimer = nullptr;
    pa_context* ctx = nullptr;
    bool querying = false; // a question about the sink is on its way
    bool again = false;    // a change came while it was
    std::optional<uint32_t> last;
    QObject answerer; // lives on the caller's thread; changes are handed over there

    bool start() {
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        api = pa_threaded_mainloop_get_api(loop);
        retryTimer = api->time_new(api, nullptr, &Impl::onRetry, this);
        pa_threaded_mainloop_lock(loop);
        connect();
        pa_threaded_mainloop_unlock(loop);
        if (pa_threaded_mainloop_start(loop) < 0) {
            drop();
            api->time_free(retryTimer);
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
        api->time_free(retryTimer);
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop); // joins the loop's thread
        pa_threaded_mainloop_free(loop);
    }

    void drop() {
        querying = false;
        last.reset(); // the first answer of the next connection is reported
        pulse::dropContext(ctx);
    }

    void connect() {
        ctx = pulse::connectContext(api, &Impl::onState, this);
        if (!ctx) {
            drop();
            retryLater();
        }
    }

    void retryLater() {
        timeval at{};
        pa_timeval_add(pa_gettimeofday(&at), static_cast<pa_usec_t>(retryMs) * PA_USEC_PER_MSEC);
        api->time_restart(retryTimer, &at);
    }

    static void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (!self->ctx)
            self->connect();
    }

    static void onState(pa_context* c, void* user) {
        auto* self = static_cast<Impl*>(user);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            pa_context_set_subscribe_callback(c, &Impl::onEvent, self);
            if (pa_operation* op = pa_context_subscribe(
                    c,
                    static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                        PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr))
                pa_operation_unref(op);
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

    void ask() {
        if (querying) {
            again = true;
            return;
        }
        pa_operation* op =
            pa_context_get_sink_info_by_name(ctx, "@DEFAULT_SINK@", &Impl::onSink, this);
        if (!op)
            return;
        querying = true;
        again = false;
        pa_operation_unref(op);
    }

    static void onSink(pa_context*, const pa_sink_info* info, int eol, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (!eol) {
            if (info && info->volume.channels > 0)
                self->report(PulseVolumeMap::toWord(info->volume, info->channel_map));
            return;
        }
        self->querying = false;
        if (self->again && self->ctx)
            self->ask();
    }

    void report(uint32_t word) {
        if (last == word)
            return;
        last = word;
        QMetaObject::invokeMethod(
            &answerer, [this, word] { changed(word); }, Qt::QueuedConnection);
    }
};

PulseVolumeWatch::PulseVolumeWatch(Changed changed, int retryMs)
    : d(std::make_unique<Impl>(std::move(changed), retryMs)) {
    d->start();
}

PulseVolumeWatch::~PulseVolumeWatch() = default;

} // namespace zuvo
