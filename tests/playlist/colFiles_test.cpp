/*
 * Checks the list of files as callers use it: adding, reading, swapping and removing by 16-bit
 * position, and filling it from command line arguments. Refused positions are reported through a
 * null pointer or false, so most tests check that result and then compare all paths to see that
 * nothing else moved. Entries are handed out as pointers into the list, and several tests hold on
 * to one across later changes to tell a moved entry from a changed path.
 */
#include "playlist/colFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using zuvo::clsFile;
using zuvo::colFiles;

namespace {

// Flattens the list so that one comparison covers the count, the order and the paths.
std::vector<std::string> paths(const colFiles& files) {
    std::vector<std::string> out;
    for (const clsFile& f : files)
        out.push_back(f.sFile);
    return out;
}

colFiles make(std::initializer_list<const char*> items) {
    colFiles files;
    for (const char* s : items)
        files.Add(s, -1);
    return files;
}

} // namespace

TEST(colFiles, AddAppendsAndInserts) {
    colFiles files;
    clsFile* a = files.Add("A", -1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(files.Count(), 1);
    EXPECT_EQ(files.Item(0), a);

    files.Add("B", -1);
    files.Add("C", -1);
    // A position names the entry that the new one goes in front of: 0 puts N before A, and 2 then
    // puts M before B. Only -1 appends.
    files.Add("N", 0);
    EXPECT_EQ(paths(files), (std::vector<std::string>{"N", "A", "B", "C"}));
    files.Add("M", 2);
    EXPECT_EQ(paths(files), (std::vector<std::string>{"N", "A", "M", "B", "C"}));
    // A has moved from position 0 to 1, yet the pointer from the first Add must still be its
    // address, so insertion may not relocate stored entries.
    EXPECT_EQ(files.Item(1), a) << "entries keep their identity when others are inserted";
}

TEST(colFiles, ItemIsTheEntryItself) {
    colFiles files = make({"A", "B"});
    files.Item(1)->sFile = "Z";
    EXPECT_EQ(paths(files), (std::vector<std::string>{"A", "Z"}));
}

TEST(colFiles, SwapItemExchangesPathsNotEntries) {
    colFiles files = make({"A", "B", "C"});
    clsFile* first = files.Item(0);
    EXPECT_TRUE(files.SwapItem(0, 2));
    EXPECT_EQ(paths(files), (std::vector<std::string>{"C", "B", "A"}));
    // Position 0 now reads "C" through the same object as before, so a pointer kept by a caller
    // follows the position, not the path.
    EXPECT_EQ(files.Item(0), first);
    // Swapping a position with itself succeeds and changes nothing.
    EXPECT_TRUE(files.SwapItem(1, 1));
    EXPECT_EQ(paths(files), (std::vector<std::string>{"C", "B", "A"}));
}

TEST(colFiles, RemoveAndClear) {
    colFiles files = make({"A", "B", "C"});
    EXPECT_TRUE(files.Remove(0));
    EXPECT_EQ(paths(files), (std::vector<std::string>{"B", "C"}));
    files.Clear();
    EXPECT_EQ(files.Count(), 0);
    files.Clear();
    EXPECT_EQ(files.Count(), 0);
    EXPECT_EQ(files.begin(), files.end());
}

// A position that names no entry is refused and leaves the list as it was.
TEST(colFiles, PositionsOutsideTheListAreRefused) {
    colFiles files = make({"A", "B", "C"});
    const auto before = paths(files);
    // With three entries, 3 is the first position past the end, and Add refuses it too: appending
    // needs -1, not Count(). 32767 is the largest int16_t, where adding one no longer fits the
    // type.
    for (int16_t bad : {int16_t(3), int16_t(4), int16_t(32766), int16_t(32767)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(files.Add("X", bad), nullptr);
        EXPECT_EQ(files.Item(bad), nullptr);
        EXPECT_FALSE(files.Remove(bad));
        EXPECT_FALSE(files.SwapItem(0, bad));
        EXPECT_FALSE(files.SwapItem(bad, 0));
    }
    // Add is left out here because -1 is its valid request to append.
    for (int16_t neg : {int16_t(-1), int16_t(-2), int16_t(-32768)}) {
        EXPECT_EQ(files.Item(neg), nullptr);
        EXPECT_FALSE(files.Remove(neg));
        EXPECT_FALSE(files.SwapItem(neg, 1));
    }
    EXPECT_EQ(paths(files), before);
    EXPECT_EQ(colFiles().Add("X", 0), nullptr) << "no position 0 in an empty list";
}

// Positions are 16-bit and become position + 1 inside: 32766 is the last
// one reachable, even when the list holds more entries.
TEST(colFiles, PositionLimitIs32766) {
    colFiles files;
    // The entries occupy positions 0 to 32769, so 32767 really exists. Its refusal below comes
    // from the position limit and not from the count, while appending carries on past that limit.
    for (int i = 0; i < 32770; ++i)
        files.Add(std::to_string(i), -1);
    EXPECT_EQ(files.Count(), 32770);
    ASSERT_NE(files.Item(32766), nullptr);
    EXPECT_EQ(files.Item(32766)->sFile, "32766");
    EXPECT_EQ(files.Item(32767), nullptr);
    EXPECT_FALSE(files.Remove(32767));
    EXPECT_TRUE(files.SwapItem(0, 32766));
    EXPECT_EQ(files.Item(0)->sFile, "32766");
    EXPECT_EQ(files.Count(), 32770);
}

TEST(colFiles, TakeCmdLineMakesEachArgumentOneAbsoluteEntry) {
    const std::string cwd = std::filesystem::current_path().string();
    // Paths are made absolute and folded as text, so "./x/../y.ogg" works without a folder x, and
    // a file that doesn't exist is kept. Empty arguments disappear. Quotes, "$HOME" and bytes that
    // aren't valid UTF-8 pass through unchanged, since a file name may contain them.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> entries;
    } cases[] = {
        {{}, {}},
        {{"/music/a.mp3"}, {"/music/a.mp3"}},
        {{"/music/a.mp3", "/video/b c.avi"}, {"/music/a.mp3", "/video/b c.avi"}},
        {{"a.mp3", "sub/b.mp3"}, {cwd + "/a.mp3", cwd + "/sub/b.mp3"}},
        {{"./x/../y.ogg"}, {cwd + "/y.ogg"}},
        {{"/a//b/./c.mp3"}, {"/a/b/c.mp3"}},
        {{"", "/a.mp3", ""}, {"/a.mp3"}},
        {{"/\"quoted\" name.mp3", "/dollar $HOME.mp3"},
         {"/\"quoted\" name.mp3", "/dollar $HOME.mp3"}},
        {{"/missing/never-existed.mkv"}, {"/missing/never-existed.mkv"}},
        {{"/bad\xff\xfe-utf8.mp3"}, {"/bad\xff\xfe-utf8.mp3"}},
        // A URL is kept as it stands, not made into a path under the current folder.
        {{"https://example.org/a.mp3", "b.mp3"}, {"https://example.org/a.mp3", cwd + "/b.mp3"}},
    };
    for (const Case& c : cases) {
        // The list starts with one entry to show that TakeCmdLine appends to what is there. With
        // no arguments, "/first" alone must remain.
        colFiles files = make({"/first"});
        files.TakeCmdLine(c.args);
        std::vector<std::string> expected{"/first"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(paths(files), expected);
    }
}
