#pragma once

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace zuvo::gio {

// The functions of GIO that the class store reads the association with.
// GIO is not linked: with GObject and the libraries they bring (mount,
// blkid, selinux, ffi) it would be mapped and relocated at every start,
// while the check at start reads it in a child (ClassStoreReadAhead), so
// the program itself loads it only when it reads the association.
struct Api {
    decltype(&::g_content_type_guess) contentTypeGuess = nullptr;
    decltype(&::g_content_types_get_registered) contentTypesGetRegistered = nullptr;
    decltype(&::g_content_type_get_description) contentTypeGetDescription = nullptr;
    decltype(&::g_content_type_set_mime_dirs) contentTypeSetMimeDirs = nullptr;
    decltype(&::g_app_info_get_default_for_type) appInfoGetDefaultForType = nullptr;
    decltype(&::g_app_info_get_id) appInfoGetId = nullptr;
    decltype(&::g_app_info_get_commandline) appInfoGetCommandline = nullptr;
    decltype(&::g_app_info_get_executable) appInfoGetExecutable = nullptr;
    decltype(&::g_desktop_app_info_new) desktopAppInfoNew = nullptr;
    decltype(&::g_object_unref) objectUnref = nullptr;
};

// GIO, loaded on the first call; nullptr when it cannot be loaded.
const Api* api();
// GIO if an earlier call to api() loaded it; nullptr otherwise, without
// loading it.
const Api* apiIfLoaded();

// A GIO object's reference, dropped at the end of the scope.
template <typename T> struct ObjectPtr {
    ObjectPtr(const Api& gio, T* p) : ptr(p), m_gio(gio) {}
    ~ObjectPtr() {
        if (ptr)
            m_gio.objectUnref(ptr);
    }
    ObjectPtr(const ObjectPtr&) = delete;
    ObjectPtr& operator=(const ObjectPtr&) = delete;
    T* ptr;

private:
    const Api& m_gio;
};

// A desktop entry as the application it is (GDesktopAppInfo implements
// GAppInfo), without GObject's checked cast.
inline GAppInfo* asAppInfo(GDesktopAppInfo* app) {
    return reinterpret_cast<GAppInfo*>(app);
}

} // namespace zuvo::gio
