#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zuvo::test {

// A desktop of its own for one test: the user's data and config folders and
// the system-wide ones, all under a temp folder. GIO reads the XDG variables
// once per process, so everything that reads or writes the association runs
// in a child process that starts with this environment.
class XdgSandbox {
public:
    XdgSandbox() {
        for (const std::string& d : {home(), data(), config(), sysData(), sysConfig()})
            std::filesystem::create_directories(d);
    }

    std::string root() const { return m_dir.path(); }
    std::string home() const { return m_dir.file("home"); }
    std::string data() const { return m_dir.file("home/.local/share"); }
    std::string config() const { return m_dir.file("home/.config"); }
    std::string sysData() const { return m_dir.file("usr/share"); }
    std::string sysConfig() const { return m_dir.file("etc/xdg"); }

    // Overrides one variable of the children's environment ("" removes it).
    void setEnv(const std::string& name, const std::string& value) { m_overrides[name] = value; }

    struct Result {
        int exitCode = -1; // -1: did not exit normally
        std::string out;
    };

    // Runs argv (argv[0] searched in PATH) with the sandbox's environment
    // plus extra ("NAME=value"), and collects its standard output. Gives up
    // after the time limit, killing the child.
    Result run(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
               std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
        std::vector<std::string> env = environment();
        env.insert(env.end(), extra.begin(), extra.end());
        int out[2];
        if (::pipe(out) != 0)
            return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> args, envp;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            for (const std::string& e : env)
                envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            ::execvpe(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        Result r;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char buf[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{out[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                ::kill(pid, SIGKILL);
                break;
            }
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            r.out.append(buf, static_cast<size_t>(n));
        }
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status))
            r.exitCode = WEXITSTATUS(status);
        return r;
    }

    // Runs one start of this very test program as a child that performs
    // action (see XdgClassStore_test.cpp) and prints its answer.
    Result start(const std::string& action, const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> env = {"ZUVO_XDG_START=" + action};
        env.insert(env.end(), extra.begin(), extra.end());
        return run({selfPath()}, env);
    }

    // Every file under the user's folders, with its modification time.
    std::map<std::string, std::filesystem::file_time_type> snapshot() const {
        std::map<std::string, std::filesystem::file_time_type> files;
        for (const std::string& d : {data(), config()})
            for (const auto& e : std::filesystem::recursive_directory_iterator(d))
                files[e.path().string()] = std::filesystem::last_write_time(e.path());
        return files;
    }

    static std::string selfPath() {
        char buf[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }

private:
    std::vector<std::string> environment() const {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            const char* eq = std::strchr(*e, '=');
            if (eq)
                vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
        }
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                                 "WAYLAND_DISPLAY", "BROWSER", "DE"})
            vars.erase(name);
        vars["HOME"] = home();
        vars["XDG_DATA_HOME"] = data();
        vars["XDG_CONFIG_HOME"] = config();
        vars["XDG_DATA_DIRS"] = sysData();
        vars["XDG_CONFIG_DIRS"] = sysConfig();
        vars["XDG_CACHE_HOME"] = m_dir.file("home/.cache");
        for (const auto& [name, value] : m_overrides) {
            if (value.empty())
                vars.erase(name);
            else
                vars[name] = value;
        }
        std::vector<std::string> env;
        for (const auto& [name, value] : vars)
            env.push_back(name + "=" + value);
        return env;
    }

    TempDir m_dir;
    std::map<std::string, std::string> m_overrides;
};

// Writes an executable shell script that records how it was started: its
// own path, the number of its arguments and each argument, one per line,
// into the file named by record.
inline void writeRecorder(const std::string& path, const std::string& record) {
    std::string quoted = "'";
    for (char c : record)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    writeBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$@\" > " + quoted + ".part\nmv " +
                         quoted + ".part " + quoted + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

} // namespace zuvo::test
