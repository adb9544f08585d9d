#pragma once

// Included once by each test executable's main. Under LeakSanitizer, leaks
// that the system's libraries keep until exit are not Zuvo's: the session
// bus client keeps its connection buffers for the life of the process, and
// libmpv's threads may still hold a small allocation when the process ends
// (seen now and then after a player test). Their stacks show no more than
// the library, which is built without frame pointers.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libmpv.so\n";
}
#endif
