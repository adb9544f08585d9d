/*
 * Turns an argument list and the stream choices into one posix_spawn call. The file actions run in
 * the child in the order they are added: the streams are put in place first, and only then is
 * everything above stderr closed, so a source descriptor is still open when it is copied.
 */
#include "platform/posix/Spawn.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace zuvo {

namespace {

void setStream(posix_spawn_file_actions_t& actions, int stream, int source, int flags) {
    if (source == SpawnStreams::kNull)
        ::posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", flags, 0);
    else if (source != SpawnStreams::kKept)
        ::posix_spawn_file_actions_adddup2(&actions, source, stream);
}

} // namespace

pid_t spawnProgram(const std::vector<std::string>& argv, const SpawnStreams& streams,
                   bool defaultSignals) {
    if (argv.empty())
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    setStream(actions, STDIN_FILENO, streams.in, O_RDONLY);
    setStream(actions, STDOUT_FILENO, streams.out, O_WRONLY);
    // Set after stdout, so err = 1 follows the new stdout: with out = 7, both streams go to
    // descriptor 7.
    setStream(actions, STDERR_FILENO, streams.err, O_WRONLY);
    // What the program holds, such as the instance's lock and socket, would
    // outlive a program that ends first and keep the next start from taking
    // over.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGMASK;
    if (defaultSignals) {
        // Exec itself resets handled signals to their default but leaves ignored ones ignored,
        // which is what this full set changes.
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigdefault(&attributes, &all);
        flags |= POSIX_SPAWN_SETSIGDEF;
    }
    ::posix_spawnattr_setflags(&attributes, flags);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The pointers borrow argv's strings, and the array must end in a null pointer.
    args.push_back(nullptr);
    pid_t pid = -1;
    // No search through PATH is made, so args[0] has to be a path. Failure comes back as a nonzero
    // error number, not as -1.
    if (::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ) != 0)
        pid = -1;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace zuvo
