#include "platform/posix/FileTests.h"

#include "platform/posix/FileSystem.h"
#include "platform/posix/ParallelRuns.h"

#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo::fs {

namespace {

// Each thread's share at least: below that, starting a thread costs more
// than the tests it takes over.
constexpr size_t kPathsPerThread = 512;

} // namespace

bool FileTester::exists(std::string_view path) {
    const size_t slash = path.rfind('/');
    // No folder part, a name ending in "/", or a NUL that would cut the name
    // short: the plain test says what those are.
    if (slash == std::string_view::npos || slash + 1 == path.size() ||
        std::memchr(path.data(), '\0', path.size()) != nullptr)
        return fileexists(std::string(path));
    const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
    if (!m_open || folder != m_folder) {
        close();
        m_folder.assign(folder);
        m_fd = ::open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        m_open = true;
    }
    if (m_fd < 0)
        return fileexists(std::string(path)); // a folder that cannot be opened: each path alone
    struct stat st;
    return ::fstatat(m_fd, path.data() + slash + 1, &st, 0) == 0 && !S_ISDIR(st.st_mode);
}

void FileTester::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_open = false;
}

void forEachExisting(std::span<const std::string_view> paths,
                     const std::function<void(size_t)>& found) {
    parallelRuns(paths.size(), kPathsPerThread, [&](size_t first, size_t last) {
        FileTester cursor;
        for (size_t i = first; i < last; ++i)
            if (cursor.exists(paths[i]))
                found(i);
    });
}

std::vector<unsigned char> fileexistsEach(const std::vector<std::string>& paths) {
    const std::vector<std::string_view> views(paths.begin(), paths.end());
    std::vector<unsigned char> exists(paths.size(), 0);
    forEachExisting(views, [&exists](size_t i) { exists[i] = 1; });
    return exists;
}

} // namespace zuvo::fs
