#pragma once

#include <string>

namespace zuvo {

// The running instance, from a start's side, in plain POSIX calls: they
// need neither the toolkit nor a display, so a start that only hands its
// files over is quick.
namespace InstanceLink {

// Sends one message to the socket at path and waits, at most timeoutMs,
// for the instance to say it has taken it. False when nothing listens (no
// instance, or a stale socket of one that died) or no answer came.
bool send(const std::string& socketPath, const std::string& message, int timeoutMs);

// The lock that makes one start the instance: held for the process's life
// (the system drops it when the process ends, however it ends). Owner-only.
// True when this process holds it now; false while another does.
bool tryLock(const std::string& lockPath);

enum class Claim {
    Instance,   // this start is the instance (it holds the lock)
    HandedOver, // the running instance took the message
    NoAnswer,   // an instance holds the lock but took nothing in time
};
// Becomes the instance of socketPath (its lock is socketPath + ".lock"),
// or hands the message to the one that is. Two starts at the same moment:
// one gets the lock, the other waits for its socket and hands over.
Claim claimOrHandOver(const std::string& socketPath, const std::string& message, int timeoutMs);

// The instance's listening socket at socketPath, owner-only, replacing what
// an instance that died left there (the caller holds the lock); -1 when it
// cannot be made. Sets the process's umask for a moment: call it before any
// other thread runs.
int listen(const std::string& socketPath);

} // namespace InstanceLink

} // namespace zuvo
