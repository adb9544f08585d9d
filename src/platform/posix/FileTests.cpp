#include "platform/posix/FileTests.h"

#include "platform/posix/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <system_error>
#include <thread>

namespace zuvo::fs {

namespace {

// The cores the scheduler lets this process use (taskset, cgroups), not the
// cores the machine has.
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

constexpr unsigned kMaxThreads = 8;
// Each thread's share at least: below that, starting a thread costs more
// than the tests it takes over.
constexpr size_t kPathsPerThread = 2048;

unsigned threadsFor(size_t paths) {
    const size_t wanted = std::max<size_t>(1, paths / kPathsPerThread);
    return static_cast<unsigned>(std::min<size_t>({wanted, usableCores(), kMaxThreads}));
}

} // namespace

std::vector<unsigned char> fileexistsEach(const std::vector<std::string>& paths) {
    std::vector<unsigned char> exists(paths.size(), 0);
    const unsigned threads = threadsFor(paths.size());
    // The threads take small runs of paths in turn, so that a slow stretch
    // (a cold folder, a slow disk) does not hold up the others.
    constexpr size_t kRun = 256;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (;;) {
            const size_t first = next.fetch_add(kRun, std::memory_order_relaxed);
            if (first >= paths.size())
                return;
            const size_t last = std::min(paths.size(), first + kRun);
            for (size_t i = first; i < last; ++i)
                exists[i] = fileexists(paths[i]) ? 1 : 0;
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break; // No more threads to be had: the others do the work.
        }
    }
    work();
    for (std::thread& t : pool)
        t.join();
    return exists;
}

} // namespace zuvo::fs
