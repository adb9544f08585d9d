#pragma once

#include <QDBusConnection>
#include <optional>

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

} // namespace zuvo
