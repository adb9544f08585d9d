/*
 * Runs pulseaudio as a child process and controls it through pactl. The constructor makes the
 * folders and sets the environment before it spawns the daemon, which inherits that environment;
 * the destructor stops the daemon before it restores the old values. m_pid ties the methods
 * together: above zero it names a child not yet reaped, and it goes back to -1 once the child is
 * gone, so start can be called again after stop.
 */
#include "support/qt/PulseServer.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zuvo::test {

namespace {

// A completed connect shows that the daemon is listening, which the mere presence of the socket
// file would not.
bool socketAnswers(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

PulseServer::PulseServer(std::string sinkArgs) : m_sinkArgs(std::move(sinkArgs)) {
    const std::string& t = m_dir.path();
    namespace fs = std::filesystem;
    for (const char* sub : {"/run", "/run/pulse", "/state"}) {
        fs::create_directories(t + sub);
        // Runtime folders are private to their user, as the daemon expects.
        fs::permissions(t + sub, fs::perms::owner_all, fs::perm_options::replace);
    }
    setEnv("XDG_RUNTIME_DIR", t + "/run");
    setEnv("PULSE_RUNTIME_PATH", t + "/run/pulse");
    setEnv("PULSE_STATE_PATH", t + "/state");
    setEnv("PULSE_COOKIE", t + "/cookie");
    setEnv("PULSE_SERVER", "unix:" + socketPath());
    // The result is not passed on; running() tells whether the daemon came up.
    start();
}

PulseServer::~PulseServer() {
    stop();
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void PulseServer::setEnv(const char* name, const std::string& value) {
    // Only the first call for a name saves the old value, so a later one cannot replace it with
    // our own. nullopt marks a name that was unset, which the destructor unsets again.
    if (!m_saved.count(name)) {
        const char* old = std::getenv(name);
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name, value.c_str(), 1);
}

bool PulseServer::start() {
    if (running())
        return true;
    const std::string& t = m_dir.path();
    std::string sink = "module-null-sink sink_name=nullsink";
    if (!m_sinkArgs.empty())
        sink += " " + m_sinkArgs;
    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--log-target=file:" + t + "/pa.log",
                                     "-L",
                                     sink,
                                     "-L",
                                     "module-native-protocol-unix auth-anonymous=1"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change or go away before the
    // spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (t + "/pa.stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "pulseaudio", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error code directly; m_pid is still -1 here.
    if (rc != 0)
        return false;
    m_pid = pid;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // With WNOHANG waitpid gives 0 while the child lives, so a match means it has exited and
        // been reaped. Its number may then be reused, so m_pid must drop it before anything
        // signals it.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1; // it gave up; see log()
            return false;
        }
        if (socketAnswers(socketPath()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The daemon is alive but silent after 10 s; stopping it means a false result leaves no child
    // behind.
    stop();
    return false;
}

void PulseServer::stop() {
    if (!running())
        return;
    ::kill(m_pid, SIGTERM);
    ::kill(m_pid, SIGCONT); // in case a test stopped it
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Polls for up to 5 s, then SIGKILL, which cannot be ignored, lets the blocking waitpid finish
    // and leave no zombie.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
}

std::optional<std::string> PulseServer::pactl(const std::string& args) const {
    // The C locale keeps pactl's text untranslated for sinkVolumes to parse. args goes in
    // unquoted, so the shell splits it into words.
    const std::string cmd = "LC_ALL=C pactl --server=" + shellQuote("unix:" + socketPath()) + " " +
                            args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return std::nullopt;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = ::pclose(p);
    // A pactl that is not installed also ends here, as the shell then exits with 127.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

std::vector<uint32_t> PulseServer::sinkVolumes() const {
    // "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: ..."
    std::vector<uint32_t> out;
    const auto text = pactl("get-sink-volume @DEFAULT_SINK@");
    if (!text)
        return out;
    // Only the first line holds the channels; without a newline, find gives npos and the whole
    // text is kept.
    const std::string line = text->substr(0, text->find('\n'));
    // Each channel is "name: value /"; "Volume: " is followed by no value.
    const auto inName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    };
    for (size_t colon = line.find(": "); colon != std::string::npos;
         colon = line.find(": ", colon + 1)) {
        const size_t first = colon + 2;
        size_t end = first;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
            ++end;
        // In "front-left: 32768 /" a name character precedes the colon and " /" follows the
        // digits, so 32768 is taken. Requiring a digit also keeps stoul from throwing on an empty
        // string.
        if (colon > 0 && inName(line[colon - 1]) && end > first && line.compare(end, 2, " /") == 0)
            out.push_back(static_cast<uint32_t>(std::stoul(line.substr(first, end - first))));
    }
    return out;
}

bool PulseServer::setSinkVolumes(const std::vector<uint32_t>& volumes) const {
    std::string args = "set-sink-volume @DEFAULT_SINK@";
    for (uint32_t v : volumes) {
        args += ' ';
        args += std::to_string(v);
    }
    return pactl(args).has_value();
}

std::string PulseServer::log() const {
    return readBytes(m_dir.path() + "/pa.log") + readBytes(m_dir.path() + "/pa.stderr");
}

} // namespace zuvo::test
