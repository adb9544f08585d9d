#include "platform/pulse/PulseContext.h"

#include <pulse/subscribe.h>

namespace zuvo::pulse {

pa_context* connectContext(pa_mainloop_api* api, pa_context_notify_cb_t onState, void* userdata) {
    pa_context* ctx = pa_context_new(api, "Zuvo");
    if (!ctx)
        return nullptr;
    pa_context_set_state_callback(ctx, onState, userdata);
    if (pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext(ctx);
        return nullptr;
    }
    return ctx;
}

void dropContext(pa_context*& ctx) {
    if (!ctx)
        return;
    pa_context_set_state_callback(ctx, nullptr, nullptr);
    pa_context_set_subscribe_callback(ctx, nullptr, nullptr);
    pa_context_disconnect(ctx);
    pa_context_unref(ctx);
    ctx = nullptr;
}

} // namespace zuvo::pulse
