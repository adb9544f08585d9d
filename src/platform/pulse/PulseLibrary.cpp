/*
 * Looks up the libpulse functions by name at run time and hands them out as one table, complete or
 * not at all. It also works out the wall-clock times that the main loop's timers take.
 */
#include "platform/pulse/PulseLibrary.h"

#include "platform/posix/RuntimeLibrary.h"

#ifndef ZUVO_LIBPULSE_SONAME
#define ZUVO_LIBPULSE_SONAME "libpulse.so.0"
#endif

namespace zuvo::pulse {

const char* const kLibrary = ZUVO_LIBPULSE_SONAME;

std::optional<Api> loadApi(const char* soname) {
    // This object ends with the function, but the pointers taken from it stay good: RuntimeLibrary
    // never closes its handle and loads with RTLD_NODELETE.
    const RuntimeLibrary lib(soname);
    Api a;
    // The chain stops at the first name that is missing, and an empty library already fails at the
    // first, so a partly filled table is never returned.
    const bool ok =
        lib.bind("pa_mainloop_new", a.mainloopNew) &&
        lib.bind("pa_mainloop_get_api", a.mainloopGetApi) &&
        lib.bind("pa_mainloop_set_poll_func", a.mainloopSetPollFunc) &&
        lib.bind("pa_mainloop_iterate", a.mainloopIterate) &&
        lib.bind("pa_mainloop_wakeup", a.mainloopWakeup) &&
        lib.bind("pa_mainloop_free", a.mainloopFree) && lib.bind("pa_context_new", a.contextNew) &&
        lib.bind("pa_context_connect", a.contextConnect) &&
        lib.bind("pa_context_disconnect", a.contextDisconnect) &&
        lib.bind("pa_context_unref", a.contextUnref) &&
        lib.bind("pa_context_get_state", a.contextGetState) &&
        lib.bind("pa_context_errno", a.contextErrno) &&
        lib.bind("pa_context_set_state_callback", a.contextSetStateCallback) &&
        lib.bind("pa_context_set_subscribe_callback", a.contextSetSubscribeCallback) &&
        lib.bind("pa_context_subscribe", a.contextSubscribe) &&
        lib.bind("pa_context_get_server_info", a.contextGetServerInfo) &&
        lib.bind("pa_context_get_sink_info_by_name", a.contextGetSinkInfoByName) &&
        lib.bind("pa_context_set_sink_volume_by_index", a.contextSetSinkVolumeByIndex) &&
        lib.bind("pa_operation_unref", a.operationUnref);
    if (!ok)
        return std::nullopt;
    return a;
}

timeval after(std::chrono::milliseconds delay) {
    timeval at{};
    ::gettimeofday(&at, nullptr);
    // Whole seconds are carried over to keep tv_usec below 1000000: 1500 ms from a tv_usec of
    // 700000 makes 2200000, which adds 2 seconds and leaves 200000.
    const auto usec = static_cast<long long>(at.tv_usec) + delay.count() * 1000;
    at.tv_sec += static_cast<time_t>(usec / 1000000);
    at.tv_usec = static_cast<suseconds_t>(usec % 1000000);
    return at;
}

} // namespace zuvo::pulse
