#include "platform/posix/MallocPolicy.h"

#include <malloc.h>

namespace zuvo {

namespace {

// Two arenas: nearly the memory of one (measured over hundreds of player
// cycles), without every decoder thread waiting on a single lock.
constexpr int kArenas = 2;
// Above mpv's 10 MiB probe buffer, so it comes from the heap.
constexpr int kMapAbove = 16 * 1024 * 1024;
// A heap's free top up to this size stays, so that buffer is not given back
// and faulted in again for the next file. glibc's own sliding limits reach
// about the same after its first large free; fixed, they hold from the start
// and in every arena.
constexpr int kTrimAbove = 32 * 1024 * 1024;

} // namespace

void setMallocPolicy() {
    mallopt(M_ARENA_MAX, kArenas);
    mallopt(M_MMAP_THRESHOLD, kMapAbove);
    mallopt(M_TRIM_THRESHOLD, kTrimAbove);
}

void returnFreedMemory() {
    malloc_trim(0);
}

} // namespace zuvo
