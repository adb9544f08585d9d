#pragma once

namespace zuvo {

// Sets glibc's allocator for a process whose player starts and ends decoder
// threads all the time: a few arenas instead of up to eight per core (each
// arena keeps the memory its threads freed, so every fresh player's threads
// would leave one more behind), and large short-lived buffers kept in the
// heap instead of mapped and unmapped each time (mpv zeroes a 10 MiB probe
// buffer twice for every file it opens, which otherwise faults in every page
// anew). Call it first in main, before any thread starts.
void setMallocPolicy();

// Gives the system back the pages of freed memory, which the policy keeps:
// once, after the start, whose font set-up and pictures free more than the
// program later needs at a time.
void returnFreedMemory();

} // namespace zuvo
