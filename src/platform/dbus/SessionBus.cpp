/*
 * Settles the session bus address in the environment, then opens the shared Qt connection to it.
 * preventAutolaunch has to run before connect, as the address is read when the connection is made.
 */
#include "platform/dbus/SessionBus.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace zuvo::SessionBus {

namespace {

// A value in a D-Bus address: bytes outside the optionally-escaped set are
// written as %XX.
std::string escaped(const std::string& value) {
    std::string out;
    for (const unsigned char c : value) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '/' || c == '.' ||
                           c == '\\' || c == '*';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            // The unsigned byte keeps values above 0x7F to two digits: 0xC3 gives %C3, which with
            // the terminator fills the four chars.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace

void preventAutolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address that is set but empty counts as none.
    if (address && *address)
        return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR, user 1000 gets unix:path=/run/user/1000/bus.
    const std::string folder =
        runtime && *runtime ? std::string(runtime) : "/run/user/" + std::to_string(::getuid());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + escaped(folder + "/bus")).c_str(), 1);
}

std::optional<QDBusConnection> connect() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

} // namespace zuvo::SessionBus
