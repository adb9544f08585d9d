/*
 * Opens a library with its symbols resolved at once, so that a missing one fails the load and not
 * a later call.
 */
#include "platform/posix/RuntimeLibrary.h"

#include <dlfcn.h>

namespace zuvo {

RuntimeLibrary::RuntimeLibrary(const char* soname)
    : m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!m_handle) {
        const char* why = ::dlerror();
        m_error = why ? why : "cannot be loaded";
    }
}

void* RuntimeLibrary::symbol(const char* name) const {
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

} // namespace zuvo
