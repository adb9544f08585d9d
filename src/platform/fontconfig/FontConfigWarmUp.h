#pragma once

#include <pthread.h>

namespace zuvo {

// Reads the desktop's font configuration on a thread of its own while the
// toolkit starts. The first text the panel measures would otherwise wait for
// it: fontconfig parses every configuration file and maps its font caches
// before the toolkit can list a single font. The toolkit's own first call
// then finds the configuration made; should it get there before the thread
// is done, fontconfig keeps whichever configuration is complete first, so
// nothing waits on the thread and nothing is read twice into use.
//
// The thread keeps the usual priority: at the lowest, a busy machine left
// it no time before the toolkit needed the configuration, and the start
// gained nothing. It runs on the cores other than the one it is made on.
// Made beside the toolkit's start, whose first milliseconds keep that core
// busy, it waited there; the scheduler then gave it a whole turn of several
// milliseconds on that core, at any priority, while the toolkit waited with
// another core idle. Where the program may use one core only, it shares it.
class FontConfigWarmUp {
public:
    // Starts the thread; made before QApplication, after any fork.
    FontConfigWarmUp();
    // Waits for the thread, which is long done by the time the program ends.
    ~FontConfigWarmUp();

    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    pthread_t m_thread{};
    bool m_started = false;
};

} // namespace zuvo
