#pragma once

// Included once by each test executable's main. Under LeakSanitizer, leaks
// that the system's libraries keep until exit are not Zuvo's: the session
// bus client keeps its connection buffers for the life of the process.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif
