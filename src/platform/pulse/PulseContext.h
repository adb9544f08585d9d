#pragma once

#include "platform/pulse/PulseLibrary.h"

namespace zuvo::pulse {

// A context named "Zuvo" connecting to the default server, never starting
// one (a missing server is refused at once). onState hears its states;
// nullptr when the connection could not even begin.
pa_context* connectContext(const Api& pa, pa_mainloop_api* api, pa_context_notify_cb_t onState,
                           void* userdata);

// Ends a context of connectContext with its callbacks taken off first, so
// nothing is heard from it afterwards; ctx is then nullptr.
void dropContext(const Api& pa, pa_context*& ctx);

} // namespace zuvo::pulse
