// The sound device's cost to the user-interface thread: a write per mouse
// move while the volume bar is dragged (with the server answering, and
// frozen), a read's round trip through the event loop, and a start with no
// server. Runs against a private pulseaudio with a null sink.
#include "platform/pulse/PulseSoundDevice.h"
#include "support/TempDir.h"
#include "support/qt/PulseServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Started on first use, stopped when the program ends.
zuvo::test::PulseServer& server() {
    static const bool isolated = (zuvo::test::isolateEnvironment(), true);
    static zuvo::test::PulseServer s;
    (void)isolated;
    if (!s.running())
        std::fprintf(stderr, "pulseaudio did not start:\n%s\n", s.log().c_str());
    return s;
}

bool haveServer(benchmark::State& state) {
    if (server().running())
        return true;
    state.SkipWithError("no private sound server");
    return false;
}

// Runs the event loop until the read is answered; false after 5 s.
bool readVolume(zuvo::SoundDevice& device) {
    bool answered = false;
    device.requestVolume([&answered](uint32_t word) {
        answered = true;
        benchmark::DoNotOptimize(word);
    });
    QTimer guard; // wakes the loop should no answer come
    guard.start(100);
    QElapsedTimer clock;
    clock.start();
    while (!answered && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return answered;
}

void drag(zuvo::SoundDevice& device, benchmark::State& state) {
    uint32_t v = 0;
    for (auto _ : state) {
        v = (v + 1) & 0xFF;
        device.setVolume((v << 8) | (v << 24));
    }
}

void BM_SetVolumeWhileDragging(benchmark::State& state) {
    if (!haveServer(state))
        return;
    zuvo::PulseSoundDevice device;
    drag(device, state);
}
BENCHMARK(BM_SetVolumeWhileDragging);

// The server stopped (SIGSTOP): it accepts and never answers.
void BM_SetVolumeFrozenServer(benchmark::State& state) {
    if (!haveServer(state))
        return;
    zuvo::PulseSoundDevice device;
    if (!readVolume(device)) {
        state.SkipWithError("no answer");
        return;
    }
    ::kill(server().pid(), SIGSTOP);
    drag(device, state);
    ::kill(server().pid(), SIGCONT);
}
BENCHMARK(BM_SetVolumeFrozenServer);

void BM_ReadRoundTrip(benchmark::State& state) {
    if (!haveServer(state))
        return;
    zuvo::PulseSoundDevice device;
    for (auto _ : state)
        if (!readVolume(device))
            state.SkipWithError("no answer");
}
BENCHMARK(BM_ReadRoundTrip);

// A fresh device to its first answer: connect, then ask (the start's cost,
// though the panel no longer waits for it).
void BM_FirstRead(benchmark::State& state) {
    if (!haveServer(state))
        return;
    for (auto _ : state) {
        zuvo::PulseSoundDevice device;
        if (!readVolume(device))
            state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_FirstRead);

// What the user-interface thread pays at a start: make the device and ask,
// with no server at all and with a frozen one.
void BM_StartNoServer(benchmark::State& state) {
    server();
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    ::setenv("PULSE_SERVER", "unix:/nonexistent/zuvo-bench/native", 1);
    for (auto _ : state) {
        zuvo::PulseSoundDevice device;
        device.requestVolume([](uint32_t) {});
    }
    ::setenv("PULSE_SERVER", saved.c_str(), 1);
}
BENCHMARK(BM_StartNoServer);

void BM_StartFrozenServer(benchmark::State& state) {
    if (!haveServer(state))
        return;
    ::kill(server().pid(), SIGSTOP);
    for (auto _ : state) {
        zuvo::PulseSoundDevice device;
        device.requestVolume([](uint32_t) {});
    }
    ::kill(server().pid(), SIGCONT);
}
BENCHMARK(BM_StartFrozenServer);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
