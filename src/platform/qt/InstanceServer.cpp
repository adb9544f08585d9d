#include "platform/qt/InstanceServer.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace zuvo {

namespace {

// A sender that says nothing whole in this time is dropped.
constexpr int kMessageMs = 3000;
// A message is a few paths; anything far larger is no sender of ours.
constexpr size_t kMessageMax = 64 * 1024 * 1024;

// One connection of a sender: its socket, closed with it, and what it has
// sent so far.
class Sender : public QObject {
public:
    Sender(int fd, QObject* parent)
        : QObject(parent), fd(fd), notifier(fd, QSocketNotifier::Read, this) {}
    ~Sender() override { ::close(fd); }

    void drop() {
        notifier.setEnabled(false);
        deleteLater();
    }

    const int fd;
    QSocketNotifier notifier;
    std::string buffer;
};

} // namespace

InstanceServer::InstanceServer(Taken taken, QObject* parent)
    : QObject(parent), m_taken(std::move(taken)) {}

InstanceServer::~InstanceServer() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void InstanceServer::serve(int listeningFd) {
    if (listeningFd < 0 || m_fd >= 0)
        return;
    m_fd = listeningFd;
    m_accept = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_accept, &QSocketNotifier::activated, this, &InstanceServer::accept);
}

void InstanceServer::accept() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waiting (EAGAIN), or none to be had now
        }
        auto* sender = new Sender(fd, this);
        QTimer::singleShot(kMessageMs, sender, [sender] { sender->drop(); });
        connect(&sender->notifier, &QSocketNotifier::activated, sender, [this, sender] {
            char chunk[65536];
            for (;;) {
                const ssize_t n = ::recv(sender->fd, chunk, sizeof chunk, 0);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                if (n <= 0) {
                    sender->drop(); // gone before its message was whole
                    return;
                }
                sender->buffer.append(chunk, static_cast<size_t>(n));
                if (sender->buffer.size() > kMessageMax) {
                    sender->drop();
                    return;
                }
            }
            const auto handover = decodeHandover(sender->buffer);
            if (!handover)
                return; // not whole yet
            sender->notifier.setEnabled(false);
            QPointer<Sender> alive(sender);
            m_taken(*handover);
            if (!alive)
                return;
            ::send(sender->fd, &kHandoverTaken, 1, MSG_NOSIGNAL);
            sender->drop();
        });
    }
}

} // namespace zuvo
