/*
 * Loads libmpv at run time and defines the mpv client functions itself, so that the rest of the
 * program calls them as if libmpv were linked. loadMpvLibrary binds the functions into one static
 * table, and each forwarder below checks the table's loaded flag before it calls through. Only
 * mpv_create triggers the loading; until that has succeeded, the others return a fixed answer or
 * do nothing. The table has no lock, so it must be filled before other threads use it.
 */
#include "platform/mpv/MpvLibrary.h"

#include "platform/posix/RuntimeLibrary.h"

#include <mpv/client.h>
#include <mpv/render.h>

#ifndef ZUVO_LIBMPV_SONAME
#define ZUVO_LIBMPV_SONAME "libmpv.so.2"
#endif

namespace zuvo {

namespace {

// The loaded library and its functions; filled once, on the GUI thread,
// before any mpv handle exists.
struct Api {
    // An attempt was made, whatever its outcome.
    bool tried = false;
    // True only when every pointer below is set, which is why the forwarders test this flag and
    // not their own pointer.
    bool loaded = false;
    // The types come from the declarations in the mpv headers, so a pointer cannot drift from the
    // signature its forwarder has.
    decltype(&::mpv_client_api_version) clientApiVersion = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_command_async) commandAsync = nullptr;
    decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&::mpv_set_property_string) setPropertyString = nullptr;
    decltype(&::mpv_get_property) getProperty = nullptr;
    decltype(&::mpv_get_property_string) getPropertyString = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_free) free = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_render_context_create) renderCreate = nullptr;
    decltype(&::mpv_render_context_free) renderFree = nullptr;
    decltype(&::mpv_render_context_render) renderRender = nullptr;
    decltype(&::mpv_render_context_update) renderUpdate = nullptr;
    decltype(&::mpv_render_context_set_update_callback) renderSetUpdateCallback = nullptr;
};

// A local static is built on first use, so the table is ready even for a call made during static
// initialization.
Api& api() {
    static Api a;
    return a;
}

} // namespace

bool loadMpvLibrary() {
    Api& a = api();
    if (a.tried)
        return a.loaded;
    // Set before the attempt, so that a failure is final: later calls return false without
    // searching for the library again.
    a.tried = true;
    const RuntimeLibrary lib(ZUVO_LIBMPV_SONAME);
    // Bound into a local copy first. If the tenth name is missing, the nine pointers already found
    // are dropped with it, and the shared table stays unloaded with all its pointers null.
    Api b;
    const bool ok = lib.bind("mpv_client_api_version", b.clientApiVersion) &&
                    lib.bind("mpv_create", b.create) && lib.bind("mpv_initialize", b.initialize) &&
                    lib.bind("mpv_terminate_destroy", b.terminateDestroy) &&
                    lib.bind("mpv_set_option_string", b.setOptionString) &&
                    lib.bind("mpv_command_async", b.commandAsync) &&
                    lib.bind("mpv_set_property_async", b.setPropertyAsync) &&
                    lib.bind("mpv_set_property_string", b.setPropertyString) &&
                    lib.bind("mpv_get_property", b.getProperty) &&
                    lib.bind("mpv_get_property_string", b.getPropertyString) &&
                    lib.bind("mpv_observe_property", b.observeProperty) &&
                    lib.bind("mpv_free", b.free) && lib.bind("mpv_wait_event", b.waitEvent) &&
                    lib.bind("mpv_set_wakeup_callback", b.setWakeupCallback) &&
                    lib.bind("mpv_render_context_create", b.renderCreate) &&
                    lib.bind("mpv_render_context_free", b.renderFree) &&
                    lib.bind("mpv_render_context_render", b.renderRender) &&
                    lib.bind("mpv_render_context_update", b.renderUpdate) &&
                    lib.bind("mpv_render_context_set_update_callback", b.renderSetUpdateCallback);
    if (!ok)
        return false;
    // The assignment below replaces the whole table, so this flag must be set in the copy too;
    // otherwise it would fall back to false and the next call would load everything again.
    b.tried = true;
    b.loaded = true;
    a = b;
    return true;
}

// Only reports and never loads, so it is false until loadMpvLibrary has succeeded.
bool mpvLibraryLoaded() {
    return api().loaded;
}

} // namespace zuvo

// The client API, forwarding to the loaded library.
extern "C" {

// Without the library the version is 0, which matches no version a caller compares with; 2.0, for
// instance, is 2 << 16 = 131072.
unsigned long mpv_client_api_version(void) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().clientApiVersion() : 0;
}

// The one forwarder that loads the library. A failed load looks like a failed creation, so callers
// need a single null check.
mpv_handle* mpv_create(void) {
    return zuvo::loadMpvLibrary() ? zuvo::api().create() : nullptr;
}

// The error is negative like libmpv's own, so a caller's usual test for a result below 0 covers a
// missing library as well.
int mpv_initialize(mpv_handle* ctx) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().initialize(ctx) : MPV_ERROR_UNINITIALIZED;
}

void mpv_terminate_destroy(mpv_handle* ctx) {
    if (zuvo::mpvLibraryLoaded())
        zuvo::api().terminateDestroy(ctx);
}

int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().setOptionString(ctx, name, data)
                                    : MPV_ERROR_UNINITIALIZED;
}

// Without the library the error comes back at once and no reply event follows for reply_userdata,
// so a caller waiting for a reply has to look at this result.
int mpv_command_async(mpv_handle* ctx, uint64_t reply_userdata, const char** args) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().commandAsync(ctx, reply_userdata, args)
                                    : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name,
                           mpv_format format, void* data) {
    return zuvo::mpvLibraryLoaded()
               ? zuvo::api().setPropertyAsync(ctx, reply_userdata, name, format, data)
               : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_string(mpv_handle* ctx, const char* name, const char* data) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().setPropertyString(ctx, name, data)
                                    : MPV_ERROR_UNINITIALIZED;
}

// Without the library nothing is written to data, so the caller's variable keeps the value it had
// before the call.
int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().getProperty(ctx, name, format, data)
                                    : MPV_ERROR_UNINITIALIZED;
}

// A string returned here belongs to the caller, who gives it back through mpv_free and not through
// free or delete.
char* mpv_get_property_string(mpv_handle* ctx, const char* name) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().getPropertyString(ctx, name) : nullptr;
}

int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name,
                         mpv_format format) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().observeProperty(mpv, reply_userdata, name, format)
                                    : MPV_ERROR_UNINITIALIZED;
}

void mpv_free(void* data) {
    if (zuvo::mpvLibraryLoaded())
        zuvo::api().free(data);
}

// Never returns null without the library: callers read event_id directly, and a loop that runs
// until MPV_EVENT_NONE ends at its first pass. The timeout is not waited out in that case.
mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout) {
    if (zuvo::mpvLibraryLoaded())
        return zuvo::api().waitEvent(ctx, timeout);
    // Static, so the pointer stays valid after the return. The id is written again on each call
    // because the caller receives a writable event.
    static mpv_event none{};
    none.event_id = MPV_EVENT_NONE;
    return &none;
}

void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d) {
    if (zuvo::mpvLibraryLoaded())
        zuvo::api().setWakeupCallback(ctx, cb, d);
}

// On the error path *res is left as it was, so the caller must go by the result or set the pointer
// to null beforehand.
int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().renderCreate(res, mpv, params)
                                    : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_free(mpv_render_context* ctx) {
    if (zuvo::mpvLibraryLoaded())
        zuvo::api().renderFree(ctx);
}

int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().renderRender(ctx, params)
                                    : MPV_ERROR_UNINITIALIZED;
}

// 0 means no update flag is set, so a caller that tests for a new frame finds none to draw.
uint64_t mpv_render_context_update(mpv_render_context* ctx) {
    return zuvo::mpvLibraryLoaded() ? zuvo::api().renderUpdate(ctx) : 0;
}

void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback,
                                            void* callback_ctx) {
    if (zuvo::mpvLibraryLoaded())
        zuvo::api().renderSetUpdateCallback(ctx, callback, callback_ctx);
}

} // extern "C"
