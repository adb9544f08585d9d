/*
 * Threads share one counter and claim the next run of items by raising it, until it reaches count.
 * How many threads take part is settled beforehand, from the size of the job, usableCores and a
 * fixed cap.
 */
#include "platform/posix/ParallelRuns.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace zuvo {

namespace {

constexpr unsigned kMaxThreads = 8;
constexpr size_t kRun = 256;

} // namespace

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

void parallelRuns(size_t count, size_t perThread,
                  const std::function<void(size_t first, size_t last)>& work) {
    if (count == 0)
        return;
    // With perThread 512, 1300 items want 2 threads and 500 want 0, raised to 1: the caller's. The
    // inner max avoids a division by zero.
    const size_t wanted = std::max<size_t>(1, count / std::max<size_t>(1, perThread));
    const auto threads =
        static_cast<unsigned>(std::min<size_t>({wanted, usableCores(), kMaxThreads}));
    std::atomic<size_t> next{0};
    auto take = [&] {
        for (;;) {
            // For 600 items the runs are 0-256, 256-512 and 512-600. Relaxed order is enough to
            // keep them distinct; join makes the results visible to the caller.
            const size_t first = next.fetch_add(kRun, std::memory_order_relaxed);
            if (first >= count)
                return;
            work(first, std::min(count, first + kRun));
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(take);
        } catch (const std::system_error&) {
            break; // No more threads to be had: the others do the work.
        }
    }
    take();
    for (std::thread& t : pool)
        t.join();
}

} // namespace zuvo
