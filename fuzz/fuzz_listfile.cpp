// Feeds arbitrary bytes to the list-file reader, and the same bytes, taken as
// entries, to the writer: nothing may crash, every written line must be one
// storable entry, and a list made of existing files must read back whole.
#include "app/AppState.h"
#include "platform/posix/FileSystem.h"
#include "playlist/ListFiles.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string g_dir;

void setUp() {
    if (!g_dir.empty())
        return;
    char tmpl[] = "/tmp/zuvo-fuzz-list-XXXXXX";
    g_dir = ::mkdtemp(tmpl);
    std::filesystem::create_directories(g_dir + "/lists");
    zuvo::fs::replaceFile(g_dir + "/real.mp3", "");
    std::atexit([] { std::filesystem::remove_all(g_dir); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    zuvo::AppPaths paths;
    paths.exeFolder = paths.appFolder = g_dir;
    paths.iniPath = g_dir + "/Zuvo.ini";
    zuvo::AppState state(paths);
    state.sListFolder = g_dir + "/lists";

    // Reading: only lines that name existing files get in.
    zuvo::fs::replaceFile(g_dir + "/lists/in.zvl", bytes);
    std::string name = "in.zvl";
    zuvo::LoadList(state, name);
    for (const zuvo::clsFile& f : state.Files())
        if (!zuvo::fs::fileexists(f.sFile))
            std::abort();

    // Writing: split the bytes at '|' into entries.
    state.Files().Clear();
    size_t storable = 0;
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t bar = bytes.find('|', start);
        if (bar == std::string::npos)
            bar = bytes.size();
        std::string entry = bytes.substr(start, bar - start);
        if (!entry.empty() && entry.find_first_of(std::string("\r\n\0", 3)) == std::string::npos)
            ++storable;
        state.Files().Add(entry, -1);
        start = bar + 1;
    }
    const std::string out = zuvo::FormatList(state);
    size_t lines = 0;
    for (size_t pos = 0; pos < out.size();) {
        size_t crlf = out.find("\r\n", pos);
        if (crlf == std::string::npos || crlf == pos)
            std::abort();
        const std::string line = out.substr(pos, crlf - pos);
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            std::abort();
        ++lines;
        pos = crlf + 2;
    }
    if (lines != storable)
        std::abort();

    // A list of the one existing file, written and read back, is whole.
    state.Files().Clear();
    state.Files().Add(g_dir + "/real.mp3", -1);
    std::string outName = "out.zvl";
    zuvo::SaveList(state, outName);
    zuvo::LoadList(state, outName);
    if (state.Files().Count() != 1)
        std::abort();
    return 0;
}
