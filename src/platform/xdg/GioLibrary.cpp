/*
 * Binds GIO's functions at run time and hands out one shared table of them. api() loads on its
 * first call and publishes the result in an atomic, which apiIfLoaded() reads without causing a
 * load.
 */
#include "platform/xdg/GioLibrary.h"

#include "platform/posix/RuntimeLibrary.h"

#include <atomic>
#include <optional>

#ifndef ZUVO_LIBGIO_SONAME
#define ZUVO_LIBGIO_SONAME "libgio-2.0.so.0"
#endif

namespace zuvo::gio {

namespace {

std::optional<Api> load() {
    const RuntimeLibrary lib(ZUVO_LIBGIO_SONAME);
    Api a;
    // All or nothing: the first name that fails to bind ends the chain and no table is given out,
    // so callers need not test single pointers.
    const bool ok = lib.bind("g_content_type_guess", a.contentTypeGuess) &&
                    lib.bind("g_content_types_get_registered", a.contentTypesGetRegistered) &&
                    lib.bind("g_content_type_get_description", a.contentTypeGetDescription) &&
                    lib.bind("g_content_type_set_mime_dirs", a.contentTypeSetMimeDirs) &&
                    lib.bind("g_app_info_get_default_for_type", a.appInfoGetDefaultForType) &&
                    lib.bind("g_app_info_get_id", a.appInfoGetId) &&
                    lib.bind("g_app_info_get_commandline", a.appInfoGetCommandline) &&
                    lib.bind("g_app_info_get_executable", a.appInfoGetExecutable) &&
                    lib.bind("g_desktop_app_info_new", a.desktopAppInfoNew) &&
                    lib.bind("g_object_unref", a.objectUnref); // GObject's, which GIO brings
    if (!ok)
        return std::nullopt;
    return a;
}

std::atomic<const Api*> loadedApi{nullptr};

} // namespace

const Api* api() {
    // Initialised once even when threads race here; a failed load is remembered too, not retried.
    static const std::optional<Api> gio = load();
    const Api* a = gio ? &*gio : nullptr;
    loadedApi.store(a, std::memory_order_release);
    return a;
}

const Api* apiIfLoaded() {
    return loadedApi.load(std::memory_order_acquire);
}

} // namespace zuvo::gio
