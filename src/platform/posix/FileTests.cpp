#include "platform/posix/FileTests.h"

#include "platform/posix/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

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

// The tests of one thread. Paths in the same folder as the one before are
// tested against that folder, opened once, so that the kernel walks only
// their last component; the answers are fileexists's.
class FolderCursor {
public:
    FolderCursor() = default;
    FolderCursor(const FolderCursor&) = delete;
    FolderCursor& operator=(const FolderCursor&) = delete;
    ~FolderCursor() { close(); }

    bool exists(const std::string& path) {
        const size_t slash = path.rfind('/');
        // No folder part, a name ending in "/", or a NUL that would cut the
        // name short: the plain test says what those are.
        if (slash == std::string::npos || slash + 1 == path.size() ||
            std::memchr(path.data(), '\0', path.size()) != nullptr)
            return fileexists(path);
        const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
        if (!m_open || folder != m_folder) {
            close();
            m_folder.assign(folder);
            m_fd = ::open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            m_open = true;
        }
        if (m_fd < 0)
            return fileexists(path); // a folder that cannot be opened: each path alone
        struct stat st;
        return ::fstatat(m_fd, path.c_str() + slash + 1, &st, 0) == 0 && !S_ISDIR(st.st_mode);
    }

private:
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_open = false;
    }

    std::string m_folder;
    int m_fd = -1;
    bool m_open = false;
};

} // namespace

std::vector<unsigned char> fileexistsEach(const std::vector<std::string>& paths) {
    std::vector<unsigned char> exists(paths.size(), 0);
    const unsigned threads = threadsFor(paths.size());
    // The threads take small runs of paths in turn, so that a slow stretch
    // (a cold folder, a slow disk) does not hold up the others.
    constexpr size_t kRun = 256;
    std::atomic<size_t> next{0};
    auto work = [&] {
        FolderCursor cursor;
        for (;;) {
            const size_t first = next.fetch_add(kRun, std::memory_order_relaxed);
            if (first >= paths.size())
                return;
            const size_t last = std::min(paths.size(), first + kRun);
            for (size_t i = first; i < last; ++i)
                exists[i] = cursor.exists(paths[i]) ? 1 : 0;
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
