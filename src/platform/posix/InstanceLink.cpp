/*
 * A lock file and a Unix stream socket decide together whether a start becomes the instance or
 * passes its message on. claimOrHandOver tries tryLock and send in turn until one succeeds or the
 * time is up. The winner of the lock still has to call listen, and until then other starts find
 * the lock taken and nobody listening, which is why they retry.
 */
#include "platform/posix/InstanceLink.h"

#include "app/Handover.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zuvo::InstanceLink {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end.
int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool addressOf(const std::string& socketPath, sockaddr_un& address) {
    address = sockaddr_un{};
    // The path needs room for its closing NUL: with Linux's 108-byte sun_path, 107 bytes fit and
    // 108 are refused, not cut short into the name of another socket.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    return true;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool send(const std::string& socketPath, const std::string& message, int timeoutMs) {
    sockaddr_un address;
    if (!addressOf(socketPath, address))
        return false;
    Fd s{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (s.fd < 0)
        return false;
    // A local connect does not wait: the instance's queue takes it or not.
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL turns a peer that has closed into an EPIPE error here; without it the
        // SIGPIPE could end the process. A short write just moves sent on and the loop sends the
        // rest.
        const ssize_t n = ::send(s.fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    char answer = 0;
    for (;;) {
        pollfd p{s.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, msLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::recv(s.fd, &answer, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A connection closed without an answer gives n == 0 and counts as not taken, like any
        // byte other than kHandoverTaken.
        return n == 1 && answer == kHandoverTaken;
    }
}

bool tryLock(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // flock ties the lock to this opening of the file, so a second call in the same process is
    // refused too. O_CLOEXEC keeps a program started by exec from holding it on.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true; // kept open, and so held, until the process ends
    ::close(fd);
    return false;
}

Claim claimOrHandOver(const std::string& socketPath, const std::string& message, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (tryLock(socketPath + ".lock"))
            return Claim::Instance;
        // At least 1 ms, so that a timeout of 0 still gives a listening instance one chance to
        // answer.
        if (send(socketPath, message, std::max(1, msLeft(deadline))))
            return Claim::HandedOver;
        // The instance is starting, or ending: ask again shortly.
        if (msLeft(deadline) == 0)
            return Claim::NoAnswer;
        ::usleep(20 * 1000);
    }
}

int listen(const std::string& socketPath) {
    sockaddr_un address;
    if (!addressOf(socketPath, address))
        return -1;
    Fd s{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (s.fd < 0)
        return -1;
    ::unlink(socketPath.c_str());
    // The socket file is made with the umask's mode: owner-only from birth.
    const mode_t before = ::umask(0177);
    const int bound = ::bind(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(before);
    if (bound < 0 || ::listen(s.fd, SOMAXCONN) < 0)
        return -1;
    const int fd = s.fd;
    // The descriptor now belongs to the caller; left in s, it would be closed on return.
    s.fd = -1;
    return fd;
}

} // namespace zuvo::InstanceLink
