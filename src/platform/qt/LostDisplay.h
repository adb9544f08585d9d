#pragma once

#include <functional>

namespace zuvo {

// The X server going away. Both ends of the toolkit that talk to it notice:
// Qt's own connection on the user-interface thread, and Xlib (whose I/O
// error handler is process-wide) in any thread that opened a display of its
// own, such as mpv's video output. Left alone, each calls exit() at once,
// from two threads, while others still draw. Here the first notice on the
// user-interface thread runs `save` and ends the process with exit code 1,
// without exit handlers; a notice on another thread wakes the
// user-interface thread and parks its own thread until the end.
class LostDisplay {
public:
    // Call once, after the QApplication exists and before anything else
    // opens a display.
    static void install(std::function<void()> save);
};

} // namespace zuvo
