// Starts a program and reports when its first top-level window is mapped and
// how much memory it holds a while later, without polling the X server:
//
//   zuvo_map_wait [-r SECONDS] [-t SECONDS] [-s FILE] [-v] -- COMMAND ARGS...
//
// prints "seconds_to_map rss_kB" (rss taken SECONDS after the start, default
// 3; "nan nan" when no window appears within the timeout, default 20 s), then
// ends the program with SIGTERM (SIGKILL after 2 s). The clock starts just
// before the fork. -s also copies the program's /proc/PID/smaps to FILE when
// the rss is taken. -v also writes the start and the map on CLOCK_MONOTONIC
// (ms) to standard error, to line them up with a trace of the program. Run it
// on an X server that shows nothing else.
#include <X11/Xlib.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

long rssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (exited(pid))
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
    double rssAt = 3, timeout = 20;
    const char* smapsCopy = nullptr;
    bool verbose = false;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc)
            rssAt = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "-t") == 0 && i + 1 < argc)
            timeout = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc)
            smapsCopy = argv[++i];
        else if (std::strcmp(argv[i], "-v") == 0)
            verbose = true;
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: %s [-r SECONDS] [-t SECONDS] [-s FILE] [-v] -- COMMAND ARGS...\n",
                     argv[0]);
        return 2;
    }
    char** command = argv + i + 1;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "map_wait: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const int fd = ConnectionNumber(display);

    const double t0 = now();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        close(fd);
        // The program's own output goes with the errors, not into the figures.
        dup2(2, 1);
        execvp(command[0], command);
        std::fprintf(stderr, "map_wait: cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }

    double mapped = NAN;
    while (std::isnan(mapped)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                !event.xmap.override_redirect) {
                mapped = now() - t0;
                break;
            }
        }
        if (!std::isnan(mapped))
            break;
        const double left = t0 + timeout - now();
        if (left <= 0 || exited(pid))
            break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min(left, 0.05) * 1000) + 1);
    }
    if (std::isnan(mapped)) {
        stop(pid);
        std::printf("nan nan\n");
        return 1;
    }
    if (verbose)
        std::fprintf(stderr, "map_wait: start %.2f mapped %.2f\n", t0 * 1000, (t0 + mapped) * 1000);
    const double wait = t0 + rssAt - now();
    if (wait > 0)
        usleep(static_cast<useconds_t>(wait * 1e6));
    const long rss = rssKb(pid);
    if (smapsCopy) {
        std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
        std::ofstream(smapsCopy) << smaps.rdbuf();
    }
    stop(pid);
    std::printf("%.4f %ld\n", mapped, rss);
    return 0;
}
