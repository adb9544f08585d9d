/*
 * Turns a wanted on/off state into Inhibit and UnInhibit calls on the session bus. hold records
 * the wish and sends a call only if the cookie state requires one; the reply handler then settles
 * the cookie against the latest wish. releaseNow, which the destructor also runs, does the same
 * work but blocks.
 */
#include "platform/dbus/ScreenSaverInhibit.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zuvo {

namespace {

QDBusMessage call(const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QString::fromLatin1(method));
}

} // namespace

ScreenSaverInhibit::ScreenSaverInhibit(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

ScreenSaverInhibit::~ScreenSaverInhibit() {
    releaseNow();
}

void ScreenSaverInhibit::hold(bool on) {
    if (on == m_wanted)
        return;
    m_wanted = on;
    // With a request in flight nothing is sent: on, off, on before the answer makes one Inhibit,
    // whose cookie is kept because m_wanted is true again.
    if (on && !m_cookie && !m_asking)
        inhibit();
    else if (!on && m_cookie)
        uninhibit(*std::exchange(m_cookie, std::nullopt));
}

void ScreenSaverInhibit::inhibit() {
    QDBusMessage message = call("Inhibit");
    message << QStringLiteral("Zuvo") << QStringLiteral("Playing video");
    m_asking = true;
    // Bounded, as releaseNow may wait for it while the process ends.
    m_pending = m_bus.asyncCall(message, 2000);
    auto* watcher = new QDBusPendingCallWatcher(m_pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (!m_asking)
            return; // taken up by releaseNow
        m_asking = false;
        const QDBusPendingReply<uint32_t> reply = *w;
        // m_wanted stays true after a failure, so another hold(true) returns early; a new attempt
        // needs hold(false) first.
        if (reply.isError())
            return;
        if (m_wanted)
            m_cookie = reply.value();
        else
            uninhibit(reply.value()); // released meanwhile
    });
}

void ScreenSaverInhibit::uninhibit(uint32_t cookie) {
    QDBusMessage message = call("UnInhibit");
    message << cookie;
    m_bus.asyncCall(message);
}

void ScreenSaverInhibit::releaseNow() {
    m_wanted = false;
    if (m_asking) {
        // The hold may be granted already: wait for its cookie.
        m_asking = false;
        m_pending.waitForFinished();
        const QDBusPendingReply<uint32_t> reply = m_pending;
        if (!reply.isError())
            m_cookie = reply.value();
    }
    if (!m_cookie)
        return;
    QDBusMessage message = call("UnInhibit");
    message << *std::exchange(m_cookie, std::nullopt);
    // Blocks so that the release goes out before the process ends, for 500 ms at most, after up to
    // 2000 ms spent on a pending Inhibit.
    m_bus.call(message, QDBus::Block, 500);
}

} // namespace zuvo
