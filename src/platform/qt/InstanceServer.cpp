#include "platform/qt/InstanceServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace zuvo {

namespace {

// A sender that says nothing whole in this time is dropped.
constexpr int kMessageMs = 3000;
// A message is a few paths; anything far larger is no sender of ours.
constexpr qint64 kMessageMax = 64 * 1024 * 1024;

} // namespace

InstanceServer::InstanceServer(Taken taken, QObject* parent)
    : QObject(parent), m_taken(std::move(taken)) {}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const std::string& socketPath) {
    const QString path = QString::fromLocal8Bit(socketPath.c_str());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
    return true;
}

void InstanceServer::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kMessageMs, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMessageMax) {
                socket->abort();
                return;
            }
            const auto handover = DecodeHandover(buffer->toStdString());
            if (!handover)
                return; // not whole yet
            buffer->clear();
            QPointer<QLocalSocket> alive(socket);
            m_taken(*handover);
            if (!alive)
                return;
            socket->write(&kHandoverTaken, 1);
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

} // namespace zuvo
