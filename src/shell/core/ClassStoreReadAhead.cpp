#include "shell/core/ClassStoreReadAhead.h"

#include "platform/posix/Spawn.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace zuvo {

namespace {

// The answers on the pipe: for each key read, its length and bytes, then 1
// and the value's length and bytes, or 0 for no value; "end" closes a whole
// set of answers.
constexpr std::string_view kEnd = "end";

void putCount(std::string& out, size_t n) {
    const auto v = static_cast<uint32_t>(n);
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

bool getCount(std::string_view& in, size_t& n) {
    uint32_t v = 0;
    if (in.size() < sizeof v)
        return false;
    std::memcpy(&v, in.data(), sizeof v);
    in.remove_prefix(sizeof v);
    n = v;
    return true;
}

bool getBytes(std::string_view& in, std::string& out) {
    size_t n = 0;
    if (!getCount(in, n) || in.size() < n)
        return false;
    out.assign(in.data(), n);
    in.remove_prefix(n);
    return true;
}

// What the child's reads see: the store's answers, each written down. It
// refuses every write, so that a read-ahead changes nothing.
class Recorder : public ClassStore {
public:
    Recorder(ClassStore& store, std::string& out) : m_store(store), m_out(out) {}

    std::optional<std::string> readDefault(const std::string& key) override {
        std::optional<std::string> value = m_store.readDefault(key);
        putCount(m_out, key.size());
        m_out += key;
        m_out += value ? '\1' : '\0';
        if (value) {
            putCount(m_out, value->size());
            m_out += *value;
        }
        return value;
    }
    bool writeDefault(const std::string&, const std::string&) override { return false; }

private:
    ClassStore& m_store;
    std::string& m_out;
};

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool parse(std::string_view in, std::map<std::string, std::optional<std::string>>& answers) {
    std::map<std::string, std::optional<std::string>> got;
    while (in != kEnd) {
        std::string key;
        if (!getBytes(in, key) || in.empty())
            return false;
        const char has = in.front();
        in.remove_prefix(1);
        std::optional<std::string> value;
        if (has == '\1') {
            value.emplace();
            if (!getBytes(in, *value))
                return false;
        } else if (has != '\0') {
            return false;
        }
        got.emplace(std::move(key), std::move(value));
    }
    answers = std::move(got);
    return true;
}

} // namespace

ClassStoreReadAhead::Child ClassStoreReadAhead::spawn(const std::vector<std::string>& programs,
                                                      Priority priority) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) < 0)
        return {};
    // The answers come on its standard output; it keeps the other standard
    // streams and nothing else of the program's.
    SpawnStreams streams;
    streams.out = fds[1];
    pid_t pid = -1;
    for (const std::string& program : programs) {
        if (::access(program.c_str(), X_OK) != 0)
            continue;
        pid = spawnProgram({program}, streams);
        if (pid > 0)
            break;
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {};
    }
    // posix_spawn takes no idle policy: it is set once the helper runs, so
    // the helper may spend its first moments at the usual priority.
    if (priority == Priority::Idle) {
        const sched_param param{};
        ::sched_setscheduler(pid, SCHED_IDLE, &param);
    }
    return {pid, fds[0]};
}

int ClassStoreReadAhead::answer(ClassStore& store, const std::function<void(ClassStore&)>& reads,
                                int fd) {
    int code = 1;
    try {
        std::string out;
        {
            Recorder recorder(store, out);
            reads(recorder);
        }
        out += kEnd;
        code = writeAll(fd, out) ? 0 : 1;
    } catch (...) {
    }
    // The answers are whole once the pipe closes: closed here, and not by
    // the exit, they need not wait for the helper's teardown.
    ::close(fd);
    return code;
}

ClassStoreReadAhead::ClassStoreReadAhead(ClassStore& store, Child child, int waitMs)
    : m_store(store), m_child(child), m_waitMs(waitMs) {}

ClassStoreReadAhead::~ClassStoreReadAhead() {
    endChild();
    if (m_reaper.joinable())
        m_reaper.join();
}

void ClassStoreReadAhead::endChild() {
    if (m_child.fd >= 0)
        ::close(m_child.fd);
    m_child.fd = -1;
    if (m_child.pid > 0) {
        // Its answers are taken or no longer wanted: it need not finish.
        // Its end is waited for on a thread of its own: an idle helper may
        // be slow to be torn down, and the panel waits for its answers only.
        int status = 0;
        if (::waitpid(m_child.pid, &status, WNOHANG) == 0) {
            ::kill(m_child.pid, SIGKILL);
            m_reaper = std::thread([pid = m_child.pid] {
                int ended = 0;
                while (::waitpid(pid, &ended, 0) < 0 && errno == EINTR) {
                }
            });
        }
    }
    m_child.pid = -1;
}

void ClassStoreReadAhead::takeAnswers() {
    m_taken = true;
    if (m_child.fd < 0) {
        endChild();
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_waitMs);
    std::string in;
    char chunk[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{m_child.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // too slow: the store answers itself
        const ssize_t n = ::read(m_child.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        if (n == 0) {
            parse(in, m_answers);
            break;
        }
        in.append(chunk, static_cast<size_t>(n));
    }
    endChild();
}

std::optional<std::string> ClassStoreReadAhead::readDefault(const std::string& key) {
    if (!m_taken)
        takeAnswers();
    if (const auto it = m_answers.find(key); it != m_answers.end())
        return it->second;
    return m_store.readDefault(key);
}

bool ClassStoreReadAhead::writeDefault(const std::string& key, const std::string& data) {
    if (!m_taken)
        takeAnswers();
    // From the first write on, the answers may be out of date.
    m_answers.clear();
    return m_store.writeDefault(key, data);
}

} // namespace zuvo
