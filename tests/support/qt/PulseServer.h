#pragma once

#include "support/TempDir.h"

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zuvo::test {

// A private pulseaudio daemon with one null sink, in a runtime folder of its
// own. While the object lives, the process's environment (XDG_RUNTIME_DIR,
// PULSE_RUNTIME_PATH, PULSE_STATE_PATH, PULSE_COOKIE, PULSE_SERVER) points at
// it; the previous values come back when it goes. Never the user's server.
class PulseServer {
public:
    // sinkArgs: extra arguments of module-null-sink, e.g. "channels=1".
    explicit PulseServer(std::string sinkArgs = "");
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the daemon and waits (bounded) until its socket answers.
    // False, with the log in log(), when it did not come up.
    bool start();
    // Stops the daemon by its PID and waits for it to go.
    void stop();
    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Runs pactl against this server; its standard output, or nullopt when
    // it failed.
    std::optional<std::string> pactl(const std::string& args) const;
    // The default sink's raw channel volumes (0…65536 is 0…100 %), as pactl
    // reports them; empty when pactl failed.
    std::vector<uint32_t> sinkVolumes() const;
    // Sets the default sink's raw channel volumes with pactl.
    bool setSinkVolumes(const std::vector<uint32_t>& volumes) const;

    std::string socketPath() const { return m_dir.path() + "/run/pulse/native"; }
    std::string log() const;

private:
    void setEnv(const char* name, const std::string& value);

    // Under /tmp whatever TMPDIR is: the socket path must stay short.
    TempDir m_dir{"/tmp"};
    std::string m_sinkArgs;
    pid_t m_pid = -1;
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace zuvo::test
