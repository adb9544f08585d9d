// Core speed: loading and saving a 30,000-entry list against the bare file
// operations they cannot avoid, and a start with such a list.
#include "app/AppState.h"
#include "app/ListFiles.h"
#include "app/Startup.h"
#include "platform/posix/FileSystem.h"
#include "platform/posix/FileTests.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntries = 30000;

// 30,000 existing media files, a list naming them, and an application folder
// whose settings name that list; made once, removed at exit.
struct Corpus {
    std::string root;
    std::vector<std::string> paths;
    std::string listBytes;

    Corpus() {
        char tmpl[] = "/tmp/zuvo-bench-XXXXXX";
        root = ::mkdtemp(tmpl);
        std::filesystem::create_directories(root + "/media/a/b");
        std::filesystem::create_directories(root + "/app/Lists");
        paths.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            paths.push_back(root + "/media/a/b/track number " + std::to_string(i) + ".mp3");
            int fd = ::open(paths.back().c_str(), O_CREAT | O_WRONLY, 0644);
            ::close(fd);
            listBytes += paths.back() + "\r\n";
        }
        std::ofstream(root + "/app/Lists/big.zvl", std::ios::binary) << listBytes;
        std::ofstream(root + "/app/Zuvo.ini", std::ios::binary)
            << "[Zuvo]\r\nListFolder=" << root << "/app/Lists\r\nLastList=big.zvl\r\n";
    }
    ~Corpus() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    zuvo::AppPaths appPaths() const {
        zuvo::AppPaths p;
        p.exeFolder = p.appFolder = root + "/app";
        p.exePath = root + "/app/zuvo";
        p.iniPath = root + "/app/Zuvo.ini";
        return p;
    }
};

Corpus& corpus() {
    static Corpus c;
    return c;
}

void BM_StatLoop(benchmark::State& st) {
    const Corpus& c = corpus();
    for (auto _ : st) {
        int found = 0;
        struct stat sb;
        for (const std::string& p : c.paths)
            found += ::stat(p.c_str(), &sb) == 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StatLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tests as the list load makes them, spread over the cores.
void BM_FileexistsEach(benchmark::State& st) {
    const Corpus& c = corpus();
    for (auto _ : st) {
        const std::vector<unsigned char> exists = zuvo::fs::fileexistsEach(c.paths);
        if (std::count(exists.begin(), exists.end(), 1) != kEntries)
            st.SkipWithError("files not found");
    }
}
BENCHMARK(BM_FileexistsEach)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadList(benchmark::State& st) {
    const Corpus& c = corpus();
    zuvo::AppState state(c.appPaths());
    state.sListFolder = c.root + "/app/Lists";
    for (auto _ : st) {
        std::string name = "big.zvl";
        zuvo::LoadList(state, name);
        if (state.files().Count() != kEntries)
            st.SkipWithError("list not loaded");
    }
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BufferedWriteRename(benchmark::State& st) {
    const Corpus& c = corpus();
    const std::string tmp = c.root + "/app/Lists/.plain.tmp";
    const std::string dst = c.root + "/app/Lists/plain.zvl";
    for (auto _ : st) {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        std::fwrite(c.listBytes.data(), 1, c.listBytes.size(), f);
        std::fclose(f);
        std::rename(tmp.c_str(), dst.c_str());
    }
}
BENCHMARK(BM_BufferedWriteRename)->Unit(benchmark::kMillisecond);

// The same with what a save must add so that a crash never leaves a cut
// file: the file synced before the rename, the folder after it.
void BM_BufferedWriteRenameSynced(benchmark::State& st) {
    const Corpus& c = corpus();
    const std::string folder = c.root + "/app/Lists";
    const std::string tmp = folder + "/.plain.tmp";
    const std::string dst = folder + "/plain.zvl";
    for (auto _ : st) {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        std::fwrite(c.listBytes.data(), 1, c.listBytes.size(), f);
        std::fflush(f);
        ::fsync(::fileno(f));
        std::fclose(f);
        std::rename(tmp.c_str(), dst.c_str());
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
}
BENCHMARK(BM_BufferedWriteRenameSynced)->Unit(benchmark::kMillisecond);

void BM_SaveList(benchmark::State& st) {
    const Corpus& c = corpus();
    zuvo::AppState state(c.appPaths());
    state.sListFolder = c.root + "/app/Lists";
    for (const std::string& p : c.paths)
        state.files().Add(p, -1);
    for (auto _ : st) {
        std::string name = "saved.zvl";
        zuvo::SaveList(state, name);
    }
}
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond);

// Main with a 30,000-entry last list, up to where the panel would be shown.
void BM_MainWithLastList(benchmark::State& st) {
    const Corpus& c = corpus();
    for (auto _ : st) {
        zuvo::AppState state(c.appPaths());
        size_t count = 0;
        zuvo::Main(state, {}, [&] { count = static_cast<size_t>(state.files().Count()); });
        if (count != kEntries)
            st.SkipWithError("last list not restored");
        st.PauseTiming();
        state.releaseFiles();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_MainWithLastList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
