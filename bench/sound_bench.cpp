// The sound device's cost to the user-interface thread: a write per mouse
// move while the volume bar is dragged (as fast as it goes, and paced), a read at start, and both
// with no sound server. Runs against a private pulseaudio with a null sink.
#include "platform/pulse/PulseSoundDevice.h"
#include "support/TempDir.h"
#include "support/qt/PulseServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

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

void BM_SetVolumeWhileDragging(benchmark::State& state) {
    if (!server().running()) {
        state.SkipWithError("no private sound server");
        return;
    }
    zuvo::PulseSoundDevice device;
    uint32_t v = 0;
    for (auto _ : state) {
        v = (v + 1) & 0xFF;
        if (!device.SetVolume((v << 8) | (v << 24)))
            state.SkipWithError("SetVolume failed");
    }
}
BENCHMARK(BM_SetVolumeWhileDragging);

// The same at a mouse's pace (a move every 5 ms): only the calls are timed.
void BM_SetVolumeAtMousePace(benchmark::State& state) {
    if (!server().running()) {
        state.SkipWithError("no private sound server");
        return;
    }
    zuvo::PulseSoundDevice device;
    uint32_t v = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        v = (v + 1) & 0xFF;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = device.SetVolume((v << 8) | (v << 24));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ok)
            state.SkipWithError("SetVolume failed");
    }
}
BENCHMARK(BM_SetVolumeAtMousePace)->UseManualTime()->Iterations(400);

void BM_GetVolume(benchmark::State& state) {
    if (!server().running()) {
        state.SkipWithError("no private sound server");
        return;
    }
    zuvo::PulseSoundDevice device;
    uint32_t word = 0;
    for (auto _ : state)
        if (!device.GetVolume(word))
            state.SkipWithError("GetVolume failed");
    benchmark::DoNotOptimize(word);
}
BENCHMARK(BM_GetVolume);

// The first read of a fresh device: connect, then ask (the start's cost).
void BM_FirstGetVolume(benchmark::State& state) {
    if (!server().running()) {
        state.SkipWithError("no private sound server");
        return;
    }
    uint32_t word = 0;
    for (auto _ : state) {
        zuvo::PulseSoundDevice device;
        if (!device.GetVolume(word))
            state.SkipWithError("GetVolume failed");
    }
    benchmark::DoNotOptimize(word);
}
BENCHMARK(BM_FirstGetVolume);

// No server at all: a fresh device's first read, which tries to connect.
void BM_NoServerFirstGetVolume(benchmark::State& state) {
    server();
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    ::setenv("PULSE_SERVER", "unix:/nonexistent/zuvo-bench/native", 1);
    uint32_t word = 0;
    for (auto _ : state) {
        zuvo::PulseSoundDevice device;
        benchmark::DoNotOptimize(device.GetVolume(word));
    }
    ::setenv("PULSE_SERVER", saved.c_str(), 1);
}
BENCHMARK(BM_NoServerFirstGetVolume);

} // namespace

BENCHMARK_MAIN();
