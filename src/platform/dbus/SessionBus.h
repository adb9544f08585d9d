#pragma once

#include <QDBusConnection>
#include <optional>
#include <thread>

namespace zuvo {

// The desktop's session bus, where there is one. Zuvo never starts a bus:
// without an address in the environment libdbus would autolaunch a daemon
// for the X display, so preventAutolaunch settles the address first.
namespace SessionBus {

// Before the toolkit starts: with no DBUS_SESSION_BUS_ADDRESS, the address
// becomes the user's bus socket, $XDG_RUNTIME_DIR/bus (or /run/user/UID/bus),
// as desktops without an address in the environment place it. Where nothing
// listens there, the connection simply fails, and neither Zuvo, the toolkit
// nor a program Zuvo starts launches a bus of its own.
void preventAutolaunch();

// The connection, or nothing when no bus answers.
std::optional<QDBusConnection> connect();

} // namespace SessionBus

// Connects to the session bus on a thread of its own, made once QApplication
// is: the toolkit's accessibility asks for the bus as the first widgets are
// made, and would wait for the connection there. Later askers share it.
// Made off the interface thread, the connection delivers calls from the
// start instead of from the event loop's; the objects a name is taken for
// are registered before the name.
class SessionBusAhead {
public:
    SessionBusAhead();
    // Waits for the thread, which is long done by the time the program ends.
    ~SessionBusAhead();

    SessionBusAhead(const SessionBusAhead&) = delete;
    SessionBusAhead& operator=(const SessionBusAhead&) = delete;

private:
    std::thread m_thread;
};

} // namespace zuvo
