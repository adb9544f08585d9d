#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/subscribe.h>

#include <chrono>
#include <optional>
#include <sys/time.h>

namespace zuvo::pulse {

// The functions of libpulse that the sound device calls. libpulse is not
// linked: it is loaded on the sound device's own threads (PulseLoop), so
// that the start does not pay for it and the dozen libraries it brings
// (codecs through libsndfile) before the panel shows.
struct Api {
    decltype(&::pa_mainloop_new) mainloopNew = nullptr;
    decltype(&::pa_mainloop_get_api) mainloopGetApi = nullptr;
    decltype(&::pa_mainloop_set_poll_func) mainloopSetPollFunc = nullptr;
    decltype(&::pa_mainloop_iterate) mainloopIterate = nullptr;
    decltype(&::pa_mainloop_wakeup) mainloopWakeup = nullptr;
    decltype(&::pa_mainloop_free) mainloopFree = nullptr;
    decltype(&::pa_context_new) contextNew = nullptr;
    decltype(&::pa_context_connect) contextConnect = nullptr;
    decltype(&::pa_context_disconnect) contextDisconnect = nullptr;
    decltype(&::pa_context_unref) contextUnref = nullptr;
    decltype(&::pa_context_get_state) contextGetState = nullptr;
    decltype(&::pa_context_errno) contextErrno = nullptr;
    decltype(&::pa_context_set_state_callback) contextSetStateCallback = nullptr;
    decltype(&::pa_context_set_subscribe_callback) contextSetSubscribeCallback = nullptr;
    decltype(&::pa_context_subscribe) contextSubscribe = nullptr;
    decltype(&::pa_context_get_server_info) contextGetServerInfo = nullptr;
    decltype(&::pa_context_get_sink_info_by_name) contextGetSinkInfoByName = nullptr;
    decltype(&::pa_context_set_sink_volume_by_index) contextSetSinkVolumeByIndex = nullptr;
    decltype(&::pa_operation_unref) operationUnref = nullptr;
};

// libpulse as the build found it.
extern const char* const kLibrary;

// Loads the library `soname` and takes its functions; nothing when it or
// one of them is missing.
std::optional<Api> loadApi(const char* soname);

// The moment `delay` from now, as the main loop's timers take it.
timeval after(std::chrono::milliseconds delay);

} // namespace zuvo::pulse
