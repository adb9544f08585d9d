#pragma once

#include "app/Handover.h"

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zuvo {

// The running instance's side of the socket that later starts hand their
// files to. Each whole message is passed to `taken` on the user-interface
// thread, then answered, so the sender knows it arrived. Plain POSIX sockets
// under the event loop's notifiers, so that the instance needs no network
// library.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    using Taken = std::function<void(const Handover&)>;

    InstanceServer(Taken taken, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Serves the listening socket of InstanceLink::listen, which it owns
    // from then on.
    void serve(int listeningFd);

private:
    void accept();

    Taken m_taken;
    int m_fd = -1;
    QSocketNotifier* m_accept = nullptr;
};

} // namespace zuvo
