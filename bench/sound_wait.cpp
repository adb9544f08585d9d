// A stopwatch from an action to the first audible sample: records the
// monitor of the sound server's default sink, does the action, and prints
// the milliseconds from the action to the first sample above a threshold.
//
//   zuvo_sound_wait [options] click            XTest button 1 press and release
//                                              where the pointer is
//   zuvo_sound_wait [options] exec CMD ARGS... starts CMD, ends it once it
//                                              sounded (SIGTERM)
//   zuvo_sound_wait [options] send SOCKET TEXT writes TEXT to a unix socket
//                                              (a player's command socket)
//   options: --timeout S (10), --threshold N (of 32767; 300),
//            --source NAME (the default sink's monitor)
//
// Prints "<ms>" on success, exits 1 with a message on a timeout or error.
//
// The time of a sample is its place in the recording, laid on the clock: the
// monitor delivers a continuous stream at its rate, so a sample k frames in
// was rendered at T0 + k / rate, where T0 is the earliest time the stream
// could have started given every read so far (the smallest read time less
// the frames read by then). That is the moment the sink took the sample from
// the player's stream, independent of when this program got to read it.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kChannels = 2;
constexpr unsigned kChunkFrames = kRate / 200; // 5 ms

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The started command, ended with this program.
pid_t g_child = 0;

int endChild(int code) {
    if (g_child > 0) {
        kill(g_child, SIGTERM);
        waitpid(g_child, nullptr, 0);
    }
    return code;
}

[[noreturn]] void die(const std::string& what) {
    endChild(0);
    std::fprintf(stderr, "zuvo_sound_wait: %s\n", what.c_str());
    std::exit(1);
}

bool click() {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        return false;
    }
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    // The server has taken both events once this returns.
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

bool send(const char* socketPath, const char* text) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    const std::string line = std::string(text) + "\n";
    ok = ok && write(fd, line.data(), line.size()) == ssize_t(line.size());
    // Left open until the sound comes: the player may drop a command whose
    // connection is already gone.
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    double timeout = 10.0;
    int threshold = 300;
    std::string source = "@DEFAULT_MONITOR@";
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (i + 1 >= argc)
            die(std::string("missing value of ") + argv[i]);
        if (std::strcmp(argv[i], "--timeout") == 0)
            timeout = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--threshold") == 0)
            threshold = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--source") == 0)
            source = argv[i + 1];
        else
            die(std::string("unknown option ") + argv[i]);
    }
    if (i >= argc)
        die("usage: zuvo_sound_wait [--timeout S] [--threshold N] [--source NAME] "
            "click | exec CMD... | send SOCKET TEXT");
    const std::string action = argv[i];
    if (action == "send" && i + 2 >= argc)
        die("send needs a socket and a text");
    if (action == "exec" && i + 1 >= argc)
        die("exec needs a command");
    if (action != "click" && action != "exec" && action != "send")
        die("unknown action " + action);
    std::signal(SIGPIPE, SIG_IGN);

    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, kChannels};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = kChunkFrames * kChannels * 2;
    int err = 0;
    pa_simple* rec = pa_simple_new(nullptr, "zuvo_sound_wait", PA_STREAM_RECORD, source.c_str(),
                                   "monitor", &format, nullptr, &attr, &err);
    if (!rec)
        die(std::string("cannot record ") + source + ": " + pa_strerror(err));

    std::vector<int16_t> chunk(kChunkFrames * kChannels);
    uint64_t frames = 0;
    double t0 = 1e300;
    auto readChunk = [&] {
        if (pa_simple_read(rec, chunk.data(), chunk.size() * sizeof(int16_t), &err) < 0)
            die(std::string("read: ") + pa_strerror(err));
        const double t = now();
        frames += kChunkFrames;
        const double start = t - double(frames) / kRate;
        if (start < t0)
            t0 = start;
    };
    // The recording settles first (the sink takes up the short latency).
    const double settle = now() + 0.4;
    while (now() < settle)
        readChunk();
    // Whatever was already sounding makes no first sample.
    for (int16_t s : chunk)
        if (std::abs(int(s)) > threshold)
            die("the sink is not silent before the action");

    double tAction = 0;
    if (action == "click") {
        if (!click())
            die("no X display with the XTest extension");
        tAction = now();
    } else if (action == "send") {
        tAction = now();
        if (!send(argv[i + 1], argv[i + 2]))
            die(std::string("cannot write to ") + argv[i + 1]);
    } else {
        tAction = now();
        if (posix_spawnp(&g_child, argv[i + 1], nullptr, nullptr, argv + i + 1, environ) != 0)
            die(std::string("cannot start ") + argv[i + 1]);
    }

    const double end = tAction + timeout;
    while (now() < end) {
        readChunk();
        for (size_t k = 0; k < chunk.size(); ++k) {
            if (std::abs(int(chunk[k])) <= threshold)
                continue;
            const uint64_t frame = frames - kChunkFrames + k / kChannels;
            const double tSample = t0 + double(frame) / kRate;
            std::printf("%.1f\n", (tSample - tAction) * 1000.0);
            std::fflush(stdout);
            pa_simple_free(rec);
            return endChild(0);
        }
    }
    pa_simple_free(rec);
    std::fprintf(stderr, "zuvo_sound_wait: no sound within the timeout\n");
    return endChild(1);
}
