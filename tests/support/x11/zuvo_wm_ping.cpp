// How long a window's program takes to answer the window manager's ping
// (_NET_WM_PING): the answer comes from the thread that handles its
// events, so this is the latency of a toolkit's interface thread.
//
//   zuvo_wm_ping WINDOW [EVERY_MS] [FOR_MS]
//
// Sends a ping every EVERY_MS (default 20) for FOR_MS (default 5000), and
// then waits up to a second for the last answers. Prints one line:
//   pings=N answered=A max_ms=M p50_ms=P p99_ms=Q
// where a ping never answered counts with the time it waited. Exit 0 when
// every ping was answered, 1 when some were not, 2 on a usage or X error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WINDOW [EVERY_MS] [FOR_MS]\n", argv[0]);
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const int everyMs = argc > 2 ? std::atoi(argv[2]) : 20;
    const int forMs = argc > 3 ? std::atoi(argv[3]) : 5000;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy || !target || everyMs <= 0) {
        std::fprintf(stderr, "zuvo_wm_ping: no display or no window\n");
        return 2;
    }
    const Window root = DefaultRootWindow(dpy);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    // The answer is sent to the root window, for the window manager; Qt
    // sends it to the listeners of the root's structure events too.
    XSelectInput(dpy, root, StructureNotifyMask | SubstructureNotifyMask);

    std::map<long, Clock::time_point> waiting; // by the ping's number
    std::vector<double> latencies;
    long next = 1;
    const auto start = Clock::now();
    auto due = start;
    const auto stopSending = start + std::chrono::milliseconds(forMs);
    const auto giveUp = stopSending + std::chrono::seconds(1);
    while (Clock::now() < giveUp && (Clock::now() < stopSending || !waiting.empty())) {
        const auto now = Clock::now();
        if (now >= due && now < stopSending) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = target;
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(ping);
            e.xclient.data.l[1] = next; // stands in for the timestamp
            e.xclient.data.l[2] = static_cast<long>(target);
            XSendEvent(dpy, target, False, NoEventMask, &e);
            XFlush(dpy);
            waiting[next++] = now;
            due += std::chrono::milliseconds(everyMs);
        }
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type != ClientMessage || e.xclient.message_type != protocols ||
                static_cast<Atom>(e.xclient.data.l[0]) != ping ||
                static_cast<Window>(e.xclient.data.l[2]) != target)
                continue;
            auto it = waiting.find(e.xclient.data.l[1]);
            if (it == waiting.end())
                continue;
            latencies.push_back(msSince(it->second));
            waiting.erase(it);
        }
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&fd, 1, 1);
    }
    const size_t answered = latencies.size();
    for (const auto& [n, sent] : waiting)
        latencies.push_back(msSince(sent));
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        if (latencies.empty())
            return 0.0;
        return latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
    };
    std::printf("pings=%zu answered=%zu max_ms=%.1f p50_ms=%.1f p99_ms=%.1f\n", latencies.size(),
                answered, latencies.empty() ? 0.0 : latencies.back(), at(0.5), at(0.99));
    XCloseDisplay(dpy);
    return waiting.empty() ? 0 : 1;
}
