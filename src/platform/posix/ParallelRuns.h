#pragma once

#include <cstddef>
#include <functional>

namespace zuvo {

// The cores the scheduler lets this process use (taskset, cgroups), not the
// cores the machine has.
unsigned usableCores();

// Calls work(first, last) for consecutive runs of the items [0, count), each
// item in exactly one run, spread over a bounded pool of threads: one for
// each usable core and at most eight, and no more than one for each
// perThread items, so that a short job stays on the caller's thread alone,
// where a thread would cost more than it saves. The caller's thread works
// too, and the call returns once every run is done. The threads take small
// runs in turn, so that a slow stretch does not hold the others up.
void parallelRuns(size_t count, size_t perThread,
                  const std::function<void(size_t first, size_t last)>& work);

} // namespace zuvo
