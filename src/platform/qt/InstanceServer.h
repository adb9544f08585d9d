#pragma once

#include "app/Handover.h"

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace zuvo {

// The running instance's side of the socket that later starts hand their
// files to (QLocalServer, owner-only). Each whole message is passed to
// `taken` on the user-interface thread, then answered, so the sender knows
// it arrived.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    using Taken = std::function<void(const Handover&)>;

    InstanceServer(Taken taken, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Listens at path, replacing what a Zuvo that died left there; the caller
    // holds the instance lock. False when the socket cannot be made.
    bool Listen(const std::string& socketPath);

private:
    void accept();

    Taken m_taken;
    QLocalServer* m_server = nullptr;
};

} // namespace zuvo
