#pragma once

#include "platform/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <cstdint>
#include <optional>

namespace zuvo {

// Holds the desktop's screen saver off through its session-bus interface
// (org.freedesktop.ScreenSaver Inhibit and UnInhibit). Calls do not wait
// for the answer; a release asked for before the hold was answered is sent
// as soon as the cookie arrives. A desktop without the service costs one
// failed call per hold.
class ScreenSaverInhibit : public QObject, public ScreenSaver {
    Q_OBJECT
public:
    explicit ScreenSaverInhibit(QDBusConnection bus, QObject* parent = nullptr);
    ~ScreenSaverInhibit() override;

    void hold(bool on) override;
    bool held() const { return m_wanted; }
    // The process is about to end: release at once, waiting briefly for the
    // bus to take the call.
    void releaseNow();

private:
    void inhibit();
    void uninhibit(uint32_t cookie);

    QDBusConnection m_bus;
    bool m_wanted = false;
    bool m_asking = false; // an Inhibit is on its way
    QDBusPendingCall m_pending{QDBusPendingCall::fromError(QDBusError())};
    std::optional<uint32_t> m_cookie; // the hold the desktop granted
};

} // namespace zuvo
