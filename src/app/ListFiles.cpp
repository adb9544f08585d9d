#include "app/ListFiles.h"

#include "app/AppState.h"
#include "platform/posix/FileSystem.h"
#include "platform/posix/FileTests.h"
#include "platform/posix/ParallelRuns.h"
#include "playlist/colFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zuvo {

namespace {

const char* const kDefaultList = "default.zvl";

// A path that holds a line end or NUL cannot be stored on one line.
bool storable(const std::string& path) {
    const char* p = path.data();
    const size_t n = path.size();
    return n > 0 && std::memchr(p, '\n', n) == nullptr && std::memchr(p, '\r', n) == nullptr &&
           std::strlen(p) == n;
}

std::unique_ptr<clsFile> makeEntry(std::string_view path) {
    auto entry = std::make_unique<clsFile>();
    entry->sFile.assign(path);
    return entry;
}

// The lines of a list file, read as a stream into buffers of their own and
// kept there: each line is followed in its buffer by a NUL in place of its
// line end, so that the paths are tested and taken where they lie. Lines end
// at CR LF, LF or a lone CR; empty lines, and lines longer than PATH_MAX
// (which no path can be), are passed over without being kept, so a huge
// file of garbage holds no more than one buffer.
class ListLines {
public:
    ListLines() = default;
    ListLines(const ListLines&) = delete;
    ListLines& operator=(const ListLines&) = delete;
    ~ListLines() {
        for (const Buffer& b : m_buffers)
            ::munmap(b.data, b.size);
    }

    // False when the file cannot be opened or read to its end (the lines
    // read so far stay).
    bool read(const std::string& path);

    std::vector<std::string_view> lines;

private:
    struct Buffer {
        char* data;
        size_t size;
    };
    // Mapped, not allocated: given back whole when the list is taken, the
    // buffers leave nothing behind in the heap.
    char* newBuffer(size_t size) {
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        m_buffers.push_back({static_cast<char*>(p), size});
        return static_cast<char*>(p);
    }

    std::vector<Buffer> m_buffers;
};

bool ListLines::read(const std::string& path) {
    lines.clear();
    const int fd = fs::openRegularFile(path);
    if (fd < 0)
        return false;
    // One buffer for the whole file, as far as its size is known.
    constexpr size_t kPage = 4096, kLeast = 64 << 10, kMost = 4 << 20;
    struct stat st;
    size_t size = kLeast;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        size = std::clamp((static_cast<size_t>(st.st_size) + kPage) / kPage * kPage, kLeast, kMost);
    char* buf = newBuffer(size);
    size_t fill = 0;       // bytes in buf
    size_t start = 0;      // where the line being read begins in buf
    size_t linesInBuf = 0; // lines kept in buf
    bool tooLong = false;  // the line being read passed PATH_MAX and is dropped
    bool afterCr = false;  // the last line ended at a CR, whose LF may follow
    bool ok = buf != nullptr;
    while (ok) {
        // One byte is kept free behind the data, for the NUL of a last line
        // without a line end.
        if (fill + 1 == size) {
            const size_t partial = fill - start;
            char* next = linesInBuf == 0 ? buf : newBuffer(size);
            if (!next) {
                ok = false;
                break;
            }
            std::memmove(next, buf + start, partial);
            buf = next;
            fill = partial;
            start = 0;
            linesInBuf = 0;
        }
        // A read at a time goes no further than needed to take the lines:
        // the rest of an overlong line is read again into the same place.
        constexpr size_t kRead = 1 << 20;
        const ssize_t n = ::read(fd, buf + fill, std::min(kRead, size - 1 - fill));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        size_t pos = fill;
        fill += static_cast<size_t>(n);
        if (afterCr && buf[pos] == '\n')
            start = ++pos;
        afterCr = false;
        while (pos < fill) {
            const void* lf = std::memchr(buf + pos, '\n', fill - pos);
            const size_t limit =
                lf ? static_cast<size_t>(static_cast<const char*>(lf) - buf) : fill;
            const void* cr = std::memchr(buf + pos, '\r', limit - pos);
            const size_t end = cr ? static_cast<size_t>(static_cast<const char*>(cr) - buf) : limit;
            if (end == fill)
                break;
            const size_t length = end - start;
            if (!tooLong && length > 0 && length <= PATH_MAX) {
                lines.emplace_back(buf + start, length);
                ++linesInBuf;
            }
            tooLong = false;
            pos = end + 1;
            if (buf[end] == '\r') {
                if (pos == fill)
                    afterCr = true;
                else if (buf[pos] == '\n')
                    ++pos;
            }
            buf[end] = '\0';
            start = pos;
        }
        // The rest of an overlong line need not be kept.
        if (tooLong || fill - start > PATH_MAX) {
            tooLong = true;
            fill = start;
        }
    }
    if (buf && !tooLong && fill > start && fill - start <= PATH_MAX) {
        buf[fill] = '\0';
        lines.emplace_back(buf + start, fill - start);
    }
    ::close(fd);
    return ok;
}

} // namespace

// The lines of a list past its head, tested by a few threads of its own
// while the panel starts.
// They leave a core to the thread that starts the panel; the thread that
// finishes takes part in what is left.
class ListTail {
public:
    ListTail(std::unique_ptr<ListLines> text, size_t first)
        : m_text(std::move(text)), m_first(first), m_next(first),
          m_exists(m_text->lines.size(), 0) {
        const size_t left = m_text->lines.size() - first;
        const size_t threads =
            std::min<size_t>({std::max(1u, usableCores()) - 1, kMaxThreads, left / kPerThread});
        for (size_t t = 0; t < threads; ++t) {
            try {
                m_threads.emplace_back([this] {
                    // Behind the start of the panel, which needs the cores
                    // more; the thread that finishes works at its own.
                    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kNice);
                    work();
                });
            } catch (const std::system_error&) {
                break; // No more threads to be had: finish does the rest.
            }
        }
    }
    ListTail(const ListTail&) = delete;
    ListTail& operator=(const ListTail&) = delete;
    ~ListTail() { join(); }

    void appendTo(colFiles& files) {
        work();
        join();
        // The entries are made only now, and on every core: a thread held
        // back could otherwise hold the allocator's lock that the panel's
        // thread waits for.
        const std::vector<std::string_view>& lines = m_text->lines;
        std::vector<std::unique_ptr<clsFile>> found(lines.size() - m_first);
        parallelRuns(found.size(), kPerThread, [&](size_t first, size_t last) {
            for (size_t i = first; i < last; ++i)
                if (m_exists[m_first + i])
                    found[i] = makeEntry(lines[m_first + i]);
        });
        files.appendAll(std::move(found));
    }

private:
    static constexpr size_t kMaxThreads = 8;
    static constexpr size_t kPerThread = 2048;
    // Small runs, so that a thread held back by others keeps the finishing
    // thread waiting only for a moment.
    static constexpr size_t kRun = 64;
    static constexpr int kNice = 19;

    void work() {
        const std::vector<std::string_view>& lines = m_text->lines;
        fs::FileTester tester;
        for (;;) {
            const size_t first = m_next.fetch_add(kRun, std::memory_order_relaxed);
            if (first >= lines.size())
                return;
            const size_t last = std::min(lines.size(), first + kRun);
            for (size_t i = first; i < last; ++i)
                m_exists[i] = tester.exists(lines[i]) ? 1 : 0;
        }
    }
    void join() {
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
    }

    std::unique_ptr<ListLines> m_text;
    const size_t m_first; // the first line of the tail
    std::atomic<size_t> m_next;
    std::vector<unsigned char> m_exists; // 1 for each line whose file exists
    std::vector<std::thread> m_threads;
};

void finishListTail(AppState& state) {
    // Taken from the state first: nothing can see it half appended.
    const std::shared_ptr<ListTail> tail = std::move(state.listTail);
    if (tail)
        tail->appendTo(state.files());
}

std::string formatList(const AppState& state) {
    std::string out;
    const colFiles* filesIfAny = state.filesIfAny();
    if (!filesIfAny)
        return out;
    const colFiles& files = *filesIfAny;
    size_t size = 0;
    for (const clsFile& f : files)
        size += f.sFile.size() + 2;
    out.reserve(size);
    for (const clsFile& f : files) {
        if (!storable(f.sFile))
            continue;
        out += f.sFile;
        out += "\r\n";
    }
    return out;
}

void SaveList(AppState& state, std::string& name) {
    trySaveList(state, name, nullptr);
}

bool trySaveList(AppState& state, std::string& name, int* error) {
    finishListTail(state);
    auto fail = [error](int code) {
        if (error)
            *error = code != 0 ? code : EIO;
        return false;
    };
    if (name.empty())
        name = kDefaultList;
    state.sLastList = name;
    if (state.sListFolder.empty())
        state.sListFolder = state.paths().appFolder + "/List";
    errno = 0;
    if (!fs::folderexists(state.sListFolder) && !fs::MakeFolders(state.sListFolder))
        return fail(errno);
    const std::string path = state.sListFolder + "/" + name;
    if (fs::folderexists(path))
        return fail(EISDIR);
    if (fs::fileexists(path) && fs::isReadOnly(path))
        return fail(EACCES);
    errno = 0;
    if (!fs::replaceFile(path, formatList(state)))
        return fail(errno);
    if (error)
        *error = 0;
    return true;
}

void LoadList(AppState& state, std::string& name) {
    if (name.empty())
        name = kDefaultList;
    const std::string path = fs::GetAbsolutePathName(state.sListFolder + "/" + name);
    // Only a regular file is a list; anything else (a pipe, a device) is
    // passed over as a missing list is.
    if (!fs::isRegularFile(path))
        return;
    state.sLastList = name;
    const size_t head = std::exchange(state.listHead, 0);
    state.listTail.reset();
    colFiles& files = state.files();
    files.Clear();

    // The lines that name existing files, in their order. The files are
    // tested all at once, spread over the cores (a long list is mostly
    // waiting on the file system), and each thread makes the entries of the
    // files it found.
    auto text = std::make_unique<ListLines>();
    text->read(path);
    const std::vector<std::string_view>& lines = text->lines;
    std::vector<std::unique_ptr<clsFile>> found(lines.size());
    auto test = [&](size_t first, size_t count) {
        fs::forEachExisting(std::span(lines).subspan(first, count),
                            [&](size_t i) { found[first + i] = makeEntry(lines[first + i]); });
    };
    if (head == 0) {
        test(0, lines.size());
        files.appendAll(std::move(found));
        return;
    }
    // Only the head now: lines are tested until it has its entries, and the
    // rest is left to the tail.
    size_t tested = 0;
    size_t have = 0;
    while (tested < lines.size() && have < head) {
        const size_t count = std::min(lines.size() - tested, std::max<size_t>(head - have, 256));
        test(tested, count);
        have += static_cast<size_t>(
            std::count_if(found.begin() + static_cast<ptrdiff_t>(tested),
                          found.begin() + static_cast<ptrdiff_t>(tested + count),
                          [](const auto& e) { return e != nullptr; }));
        tested += count;
    }
    found.resize(tested);
    files.appendAll(std::move(found));
    if (tested < lines.size())
        state.listTail = std::make_shared<ListTail>(std::move(text), tested);
}

} // namespace zuvo
