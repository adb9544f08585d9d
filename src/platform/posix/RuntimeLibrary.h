#pragma once

#include <string>

namespace zuvo {

// A shared library loaded when it is first needed instead of at exec, for
// the libraries that most starts need late or not at all (libmpv, libpulse,
// GIO, Zuvo's GL video module): every library linked outright is mapped, relocated and initialised
// before main, with all that it links in turn. A loaded library stays for
// the life of the process: some keep threads or types registered with
// others that would outlive it.
class RuntimeLibrary {
public:
    // Loads the library `soname` (or the file at a path) with its symbols
    // kept to itself; an empty library when it cannot be loaded. Loading one
    // already loaded is cheap.
    explicit RuntimeLibrary(const char* soname);

    explicit operator bool() const { return m_handle != nullptr; }
    // Why an empty library could not be loaded, as the loader says it.
    const std::string& error() const { return m_error; }

    // Points `function` at the library's function `name`; false, and
    // nullptr, when the library is empty or has no such function.
    template <typename F> bool bind(const char* name, F& function) const {
        function = reinterpret_cast<F>(symbol(name));
        return function != nullptr;
    }

private:
    void* symbol(const char* name) const;

    void* m_handle = nullptr;
    std::string m_error;
};

} // namespace zuvo
