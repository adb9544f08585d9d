// Builds list files from the input: each line names one of a few files that
// exist in a temp folder (in one of several spellings), or names nothing, or
// is empty, and ends with CR LF, LF, a lone CR or the end of the file. The
// entries read back must be exactly the lines that name existing files, in
// order; written again and read again, the list must be the same. The
// writer, fed the same bytes as entries, must write only storable lines.
#include "app/AppState.h"
#include "app/ListFiles.h"
#include "platform/posix/FileSystem.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_dir;
// Existing files, with names that a careless reader would split or alter.
const std::vector<std::string> kNames = {"a.mp3",
                                         "b c.mp3",
                                         "comma,name.ogg",
                                         " lead and trail ",
                                         "per%20cent.flac",
                                         "\xff\xfe not utf-8.mkv",
                                         "tab\there.wav",
                                         "#hash.mp3",
                                         "dot."};

void setUp() {
    if (!g_dir.empty())
        return;
    // Saves sync to disk: point TMPDIR at a memory file system for speed.
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/zuvo-fuzz-list-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        std::abort();
    g_dir = tmpl;
    std::filesystem::create_directories(g_dir + "/lists");
    std::filesystem::create_directories(g_dir + "/files/sub");
    std::filesystem::create_directories(g_dir + "/files/folder.mp3");
    for (const std::string& name : kNames)
        zuvo::fs::replaceFile(g_dir + "/files/" + name, "");
    std::atexit([] { std::filesystem::remove_all(g_dir); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    FuzzedDataProvider in(data, size);
    std::string bytes;
    std::vector<std::string> expected;
    while (in.remaining_bytes() > 0) {
        std::string line;
        bool names = false;
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: // an existing file by its absolute path
        case 1: {
            line =
                g_dir + "/files/" + kNames[in.ConsumeIntegralInRange<size_t>(0, kNames.size() - 1)];
            names = true;
            break;
        }
        case 2: { // the same file spelled otherwise: doubled slashes, "./", ".."
            const std::string& n = kNames[in.ConsumeIntegralInRange<size_t>(0, kNames.size() - 1)];
            const std::string forms[] = {g_dir + "/files/sub/../" + n, g_dir + "//files///" + n,
                                         g_dir + "/files/./" + n};
            line = forms[in.ConsumeIntegralInRange<size_t>(0, 2)];
            names = true;
            break;
        }
        case 3: // a folder, which is no file
            line = in.ConsumeBool() ? g_dir + "/files/folder.mp3" : g_dir + "/files/sub";
            break;
        case 4: // nothing at all
            break;
        default: { // bytes that name nothing: they sit under a missing folder
            std::string junk = in.ConsumeRandomLengthString(48);
            std::erase_if(junk, [](char c) { return c == '\r' || c == '\n'; });
            line = (in.ConsumeBool() ? g_dir + "/missing/" : "/zuvo-fuzz-missing/") + junk;
            break;
        }
        }
        bytes += line;
        if (names)
            expected.push_back(line);
        const char* ends[] = {"\r\n", "\n", "\r", ""};
        const char* end = ends[in.ConsumeIntegralInRange<int>(0, 3)];
        if (*end == '\0' && in.remaining_bytes() > 0)
            end = "\n"; // only the last line may lack its end
        bytes += end;
    }

    zuvo::AppPaths paths;
    paths.exeFolder = paths.appFolder = g_dir;
    paths.iniPath = g_dir + "/Zuvo.ini";
    zuvo::AppState state(paths);
    state.sListFolder = g_dir + "/lists";
    zuvo::fs::replaceFile(g_dir + "/lists/in.zvl", bytes);
    std::string name = "in.zvl";
    zuvo::LoadList(state, name);
    std::vector<std::string> got;
    for (const zuvo::clsFile& f : state.files())
        got.push_back(f.sFile);
    if (got != expected)
        std::abort();

    // Written and read again, the list is the same.
    std::string outName = "out.zvl";
    zuvo::SaveList(state, outName);
    state.files().Clear();
    zuvo::LoadList(state, outName);
    std::vector<std::string> again;
    for (const zuvo::clsFile& f : state.files())
        again.push_back(f.sFile);
    if (again != expected)
        std::abort();

    // The writer, given the list file's bytes cut at '|' as entries, writes
    // one line for each entry a line can carry, and nothing else.
    state.files().Clear();
    size_t storable = 0;
    for (size_t start = 0; start <= bytes.size();) {
        size_t bar = bytes.find('|', start);
        if (bar == std::string::npos)
            bar = bytes.size();
        const std::string entry = bytes.substr(start, bar - start);
        if (!entry.empty() && entry.find_first_of(std::string("\r\n\0", 3)) == std::string::npos)
            ++storable;
        state.files().Add(entry, -1);
        start = bar + 1;
    }
    const std::string out = zuvo::formatList(state);
    size_t lines = 0;
    for (size_t pos = 0; pos < out.size();) {
        const size_t crlf = out.find("\r\n", pos);
        if (crlf == std::string::npos || crlf == pos ||
            out.substr(pos, crlf - pos).find_first_of(std::string("\r\n\0", 3)) !=
                std::string::npos)
            std::abort();
        ++lines;
        pos = crlf + 2;
    }
    if (lines != storable)
        std::abort();
    return 0;
}
