#pragma once

#include <chrono>
#include <functional>

struct mpv_handle;

namespace zuvo {

// Destroys mpv cores away from the user-interface thread. mpv's
// terminate-destroy waits for the core to finish, and a core may be held up
// without bound by its components (a frozen sound server keeps its audio
// output waiting): the reaper's thread does that wait, one core after the
// other, and owns each until mpv lets go of it.
class MpvReaper {
public:
    // Takes the core; it must have no wakeup callback left. `afterwards`
    // runs on the reaper's thread once the core is gone.
    static void reap(mpv_handle* handle, std::function<void()> afterwards = {});
    // Waits up to `limit` for every core handed over so far to be gone.
    // True when none is left.
    static bool drain(std::chrono::milliseconds limit);
};

} // namespace zuvo
