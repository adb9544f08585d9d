/*
 * Sets up and ends libpulse contexts through the loaded function table; a connection that cannot
 * begin is cleaned up by dropContext as well.
 */
#include "platform/pulse/PulseContext.h"

namespace zuvo::pulse {

pa_context* connectContext(const Api& pa, pa_mainloop_api* api, pa_context_notify_cb_t onState,
                           void* userdata) {
    pa_context* ctx = pa.contextNew(api, "Zuvo");
    if (!ctx)
        return nullptr;
    pa.contextSetStateCallback(ctx, onState, userdata);
    if (pa.contextConnect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext(pa, ctx);
        return nullptr;
    }
    return ctx;
}

void dropContext(const Api& pa, pa_context*& ctx) {
    if (!ctx)
        return;
    // The callbacks go first because disconnecting changes the context's state, which would
    // otherwise call onState with its userdata once more.
    pa.contextSetStateCallback(ctx, nullptr, nullptr);
    pa.contextSetSubscribeCallback(ctx, nullptr, nullptr);
    pa.contextDisconnect(ctx);
    pa.contextUnref(ctx);
    ctx = nullptr;
}

} // namespace zuvo::pulse
