#pragma once

#include <glib.h>

#include <memory>

// Owners for what GLib hands out, each freed the way GLib frees it.
namespace zuvo::glib {

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const {
        if (p)
            Free(p);
    }
};

inline void freeChars(gchar* p) {
    g_free(p);
}
inline void freeError(GError* e) {
    g_error_free(e);
}

using Chars = std::unique_ptr<gchar, Deleter<gchar, freeChars>>;
using ErrorPtr = std::unique_ptr<GError, Deleter<GError, freeError>>;
using KeyFilePtr = std::unique_ptr<GKeyFile, Deleter<GKeyFile, g_key_file_free>>;

} // namespace zuvo::glib
