#include "app/ListFiles.h"

#include "app/AppState.h"

#include "support/AppFixture.h"
#include "support/FileSizeLimit.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zuvo;
using zuvo::test::readBytes;
using zuvo::test::writeBytes;

namespace {

class ListFiles : public zuvo::test::AppFixture {
protected:
    ListFiles() { state->sListFolder = dir.file("lists"); }
    void setEntries(const std::vector<std::string>& items) {
        state->files().Clear();
        for (const auto& s : items)
            state->files().Add(s, -1);
    }
};

} // namespace

TEST_F(ListFiles, SaveWritesOneCrLfLinePerEntrySkippingEmptyOnes) {
    setEntries({"/m/A.mp3", "", "/m/B, with comma.mp3"});
    std::string name = "party.zvl";
    SaveList(*state, name);
    EXPECT_EQ(readBytes(dir.file("lists/party.zvl")), "/m/A.mp3\r\n/m/B, with comma.mp3\r\n");
    EXPECT_EQ(state->sLastList, "party.zvl");
}

TEST_F(ListFiles, SaveLeavesOutPathsThatNoLineCanHold) {
    setEntries({"/m/a.mp3", "/m/line\nbreak.mp3", "/m/cr\rhere.mp3", std::string("/m/nul\0x", 8),
                "/m/b.mp3"});
    std::string name = "x.zvl";
    SaveList(*state, name);
    EXPECT_EQ(readBytes(dir.file("lists/x.zvl")), "/m/a.mp3\r\n/m/b.mp3\r\n");
}

TEST_F(ListFiles, EmptyNameBecomesDefaultInCallersVariable) {
    setEntries({"/m/A.mp3"});
    std::string name;
    SaveList(*state, name);
    EXPECT_EQ(name, "default.zvl");
    EXPECT_EQ(state->sLastList, "default.zvl");
    EXPECT_EQ(readBytes(dir.file("lists/default.zvl")), "/m/A.mp3\r\n");

    std::string loadName;
    state->sLastList = "other";
    LoadList(*state, loadName);
    EXPECT_EQ(loadName, "default.zvl");
    EXPECT_EQ(state->sLastList, "default.zvl");
}

TEST_F(ListFiles, EmptyPlaylistGivesEmptyFile) {
    std::string name = "empty.zvl";
    SaveList(*state, name);
    EXPECT_TRUE(std::filesystem::exists(dir.file("lists/empty.zvl")));
    EXPECT_EQ(readBytes(dir.file("lists/empty.zvl")), "");
}

TEST_F(ListFiles, ReadOnlyListFileIsLeftAloneButNameIsTaken) {
    const std::string path = dir.file("lists/locked.zvl");
    writeBytes(path, "old\r\n");
    ::chmod(path.c_str(), 0444);
    setEntries({"/m/new.mp3"});
    std::string name = "locked.zvl";
    state->sLastList = "before.zvl";
    SaveList(*state, name);
    EXPECT_EQ(readBytes(path), "old\r\n");
    EXPECT_EQ(state->sLastList, "locked.zvl");
}

TEST_F(ListFiles, SaveCreatesMissingFoldersWithTheirParents) {
    state->sListFolder = dir.file("a/b/c");
    setEntries({"/m/A.mp3"});
    std::string name = "l.zvl";
    SaveList(*state, name);
    EXPECT_EQ(readBytes(dir.file("a/b/c/l.zvl")), "/m/A.mp3\r\n");
}

TEST_F(ListFiles, EmptyListFolderDefaultsToAppFolderList) {
    state->sListFolder.clear();
    setEntries({"/m/A.mp3"});
    std::string name = "d.zvl";
    SaveList(*state, name);
    EXPECT_EQ(state->sListFolder, appFolder() + "/List");
    EXPECT_EQ(readBytes(appFolder() + "/List/d.zvl"), "/m/A.mp3\r\n");
}

TEST_F(ListFiles, SaveKeepsModeAndFollowsLinks) {
    const std::string real = dir.file("elsewhere/real.zvl");
    writeBytes(real, "old\r\n");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_directories(dir.file("lists"));
    std::filesystem::create_symlink(real, dir.file("lists/link.zvl"));
    setEntries({"/m/A.mp3"});
    std::string name = "link.zvl";
    SaveList(*state, name);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("lists/link.zvl")));
    EXPECT_EQ(readBytes(real), "/m/A.mp3\r\n");
    struct stat st;
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temp file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("elsewhere")),
                            std::filesystem::directory_iterator()),
              1);
}

// A write that fails half-way (here: the file-size limit, which fails a
// write() as a full disk does) must not destroy the list already on disk.
TEST_F(ListFiles, FailedSaveKeepsTheOldList) {
    const std::string path = dir.file("lists/keep.zvl");
    writeBytes(path, "/m/old.mp3\r\n");
    std::vector<std::string> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back("/m/some/long/path/to/a/media/file/number-" + std::to_string(i) + ".mp3");
    setEntries(many);

    {
        zuvo::test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.set());
        std::string name = "keep.zvl";
        SaveList(*state, name);
    }

    EXPECT_EQ(readBytes(path), "/m/old.mp3\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("lists")),
                            std::filesystem::directory_iterator()),
              1)
        << "the half-written temp file is removed";
}

// A list name near the file-name length limit leaves no room for a temp
// name built from it; the save goes through all the same.
TEST_F(ListFiles, ListNameNearTheLengthLimitSaves) {
    std::string name(250, 'n');
    name += ".zvl";
    writeBytes(dir.file("lists/" + name), "old\r\n");
    setEntries({"/m/A.mp3"});
    SaveList(*state, name);
    EXPECT_EQ(readBytes(dir.file("lists/" + name)), "/m/A.mp3\r\n");
}

TEST_F(ListFiles, SaveFailsQuietlyWhenFolderCannotBeMade) {
    writeBytes(dir.file("blocker"), "a file, not a folder");
    state->sListFolder = dir.file("blocker/lists");
    setEntries({"/m/A.mp3"});
    std::string name = "q.zvl";
    SaveList(*state, name);
    EXPECT_EQ(state->sLastList, "q.zvl");
    EXPECT_FALSE(std::filesystem::exists(dir.file("blocker/lists")));
}

TEST_F(ListFiles, LoadKeepsExistingFilesInFileOrder) {
    auto m = media({"a.mp3", "b, c.mp3", "d.mp3"});
    writeBytes(dir.file("lists/l.zvl"), m[0] + "\r\n" + m[1] + "\r\n" + m[2] + "\r\n");
    std::filesystem::remove(m[1]);
    setEntries({"/old"});
    std::string name = "l.zvl";
    LoadList(*state, name);
    EXPECT_EQ(entries(), (std::vector<std::string>{m[0], m[2]}));
    EXPECT_EQ(state->sLastList, "l.zvl");
}

// Long lists are tested on several threads at once: every line still keeps
// its place, and only lines that name existing files get in.
TEST_F(ListFiles, LongListKeepsExistingFilesInFileOrder) {
    std::vector<std::string> files;
    for (int i = 0; i < 97; ++i) {
        files.push_back(dir.file("media/" + std::to_string(i) + ".mp3"));
        writeBytes(files.back(), "");
    }
    const std::string folder = dir.file("media");
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        switch (i % 5) {
        case 1:
            line = folder + "/missing " + std::to_string(i);
            break;
        case 3:
            line = (i % 2) ? folder : std::string();
            break;
        default:
            line = files[static_cast<size_t>(i) % files.size()];
            expected.push_back(line);
        }
        bytes += line + "\r\n";
    }
    writeBytes(dir.file("lists/long.zvl"), bytes);
    std::string name = "long.zvl";
    LoadList(*state, name);
    EXPECT_EQ(entries(), expected);
}

// A list longer than one read buffer (a few MiB) is read in several: the
// line that runs across the end of one is whole in the next, and no line
// end is lost where a read stops between a CR and its LF.
TEST_F(ListFiles, ListLongerThanItsReadBufferKeepsEveryLine) {
    const std::string folder = dir.file("media/" + std::string(250, 'f'));
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 1; i <= 41; ++i) {
        files.push_back(folder + "/" + std::string(static_cast<size_t>(i), 'n') + ".mp3");
        writeBytes(files.back(), "");
    }
    const char* const ends[] = {"\r\n", "\r\n", "\n", "\r"};
    std::string bytes;
    std::vector<std::string> expected;
    for (size_t i = 0; bytes.size() < (11u << 19); ++i) {
        expected.push_back(files[i % files.size()]);
        bytes += expected.back() + ends[i % 4];
    }
    writeBytes(dir.file("lists/big.zvl"), bytes);
    std::string name = "big.zvl";
    LoadList(*state, name);
    const std::vector<std::string> got = entries();
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

// A list loaded with a head takes at least that many entries, the first
// ones in order, and leaves the rest to the tail; once the tail is finished
// the playlist is the one a whole load gives. A save with the tail pending
// writes the whole list; a load meanwhile replaces the pending one.
TEST_F(ListFiles, AListLoadedWithAHeadGetsTheRestFromItsTail) {
    std::vector<std::string> files;
    for (int i = 0; i < 50; ++i) {
        files.push_back(dir.file("media/" + std::to_string(i) + ".mp3"));
        writeBytes(files.back(), "");
    }
    // lines lines; every missingEvery-th names no file (0: none missing).
    auto writeList = [&](const std::string& name, int lines, int missingEvery) {
        std::string bytes;
        std::vector<std::string> expected;
        for (int i = 0; i < lines; ++i) {
            if (missingEvery && i % missingEvery == 0) {
                bytes += dir.file("media/gone " + std::to_string(i)) + "\r\n";
                continue;
            }
            expected.push_back(files[static_cast<size_t>(i) % files.size()]);
            bytes += expected.back() + "\r\n";
        }
        writeBytes(dir.file("lists/" + name), bytes);
        return expected;
    };
    const struct {
        const char* what;
        int lines, missingEvery;
        bool tail;
    } cases[] = {
        {"every file there", 12000, 0, true},
        {"one line in two names no file", 12000, 2, true},
        {"no line names a file", 12000, 1, false},
        {"a list shorter than the head", 300, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> expected = writeList("h.zvl", c.lines, c.missingEvery);
        state->listHead = 1000;
        std::string name = "h.zvl";
        LoadList(*state, name);
        EXPECT_EQ(state->listHead, 0u) << "only the next load is split";
        const std::vector<std::string> head = entries();
        EXPECT_GE(head.size(), std::min<size_t>(1000, expected.size()));
        EXPECT_TRUE(std::equal(head.begin(), head.end(), expected.begin()));
        EXPECT_EQ(state->listTail != nullptr, c.tail);
        finishListTail(*state);
        EXPECT_EQ(state->listTail, nullptr);
        EXPECT_TRUE(entries() == expected);
    }

    const std::vector<std::string> whole = writeList("h.zvl", 12000, 0);
    state->listHead = 1000;
    std::string name = "h.zvl";
    LoadList(*state, name);
    ASSERT_NE(state->listTail, nullptr);
    std::string saved = "saved.zvl";
    SaveList(*state, saved);
    std::string bytes;
    for (const std::string& f : whole)
        bytes += f + "\r\n";
    EXPECT_EQ(readBytes(dir.file("lists/saved.zvl")), bytes);
    EXPECT_TRUE(entries() == whole);

    state->listHead = 1000;
    LoadList(*state, name);
    ASSERT_NE(state->listTail, nullptr);
    const std::vector<std::string> other = writeList("other.zvl", 5, 0);
    name = "other.zvl";
    LoadList(*state, name);
    EXPECT_EQ(state->listTail, nullptr);
    finishListTail(*state);
    EXPECT_EQ(entries(), other);
}

TEST_F(ListFiles, LoadOfMissingListChangesNothing) {
    setEntries({"/keep.mp3"});
    state->sLastList = "current.zvl";
    std::string name = "nope.zvl";
    LoadList(*state, name);
    EXPECT_EQ(entries(), (std::vector<std::string>{"/keep.mp3"}));
    EXPECT_EQ(state->sLastList, "current.zvl");
}

TEST_F(ListFiles, LoadResolvesARelativeListFolder) {
    auto m = media({"r.mp3"});
    writeBytes(dir.file("rel/lists/r.zvl"), m[0] + "\r\n");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.file("rel"));
    state->sListFolder = "lists";
    std::string name = "r.zvl";
    LoadList(*state, name);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(entries(), (std::vector<std::string>{m[0]}));
}

TEST_F(ListFiles, SaveThenLoadRoundTripsAnyBytes) {
    auto m = media({"plain.mp3", "sp ace$`'\".mp3", "bad-\xff\xfe.mp3", "カタカナ.mp3"});
    setEntries(m);
    std::string name = "rt.zvl";
    SaveList(*state, name);
    restart();
    state->sListFolder = dir.file("lists");
    LoadList(*state, name);
    EXPECT_EQ(entries(), m);
}

// Damaged list files: whatever lines name existing files are read, nothing
// crashes, nothing else gets in.
TEST_F(ListFiles, DamagedListFilesReadWhatCanBeRead) {
    auto m = media({"x.mp3", "y.mp3"});
    const std::string a = m[0], b = m[1];
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {"LF line ends", a + "\n" + b + "\n", {a, b}},
        {"lone CR line ends", a + "\r" + b + "\r", {a, b}},
        {"no final line end", a + "\r\n" + b, {a, b}},
        {"blank lines", "\r\n\r\n" + a + "\r\n\r\n\n" + b + "\r\n", {a, b}},
        {"NUL inside a line", a + std::string("\0junk", 5) + "\r\n" + b + "\r\n", {b}},
        {"a line of 1 MiB", std::string(1 << 20, 'x') + "\r\n" + a + "\r\n", {a}},
        {"a long line, a lone CR", std::string(5000, 'x') + "\r" + a + "\r" + b, {a, b}},
        {"invalid UTF-8", "\xc3\x28\xff\xfe\r\n" + b + "\r\n", {b}},
        {"binary garbage",
         std::string("\x7f"
                     "ELF\x01\x02\x00\x00\x0d\x0a\x1a\x0a",
                     12) +
             a + "\n",
         {a}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dir.file("lists/bad.zvl"), c.bytes);
        std::string name = "bad.zvl";
        LoadList(*state, name);
        EXPECT_EQ(entries(), c.expected);
    }
}

TEST_F(ListFiles, ListFileThatCannotBeReadLeavesAnEmptyList) {
    // A folder named like a list exists but fileexists is false for it, so
    // nothing changes; a file without read permission (when not root) is
    // cleared and stays empty.
    std::filesystem::create_directories(dir.file("lists/folder.zvl"));
    setEntries({"/keep.mp3"});
    std::string name = "folder.zvl";
    LoadList(*state, name);
    EXPECT_EQ(entries(), (std::vector<std::string>{"/keep.mp3"}));
    if (::geteuid() != 0) {
        writeBytes(dir.file("lists/noread.zvl"), "/x\r\n");
        ::chmod(dir.file("lists/noread.zvl").c_str(), 0);
        name = "noread.zvl";
        LoadList(*state, name);
        EXPECT_TRUE(entries().empty());
    }
}

namespace {

// Runs LoadList on name in a child process with a time limit; answers how
// much the child's memory grew (MiB), or -1 when it did not end by itself.
long loadListGrowthMiB(zuvo::AppState& state, const std::string& name) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        struct rusage before, after;
        ::getrusage(RUSAGE_SELF, &before);
        std::string n = name;
        LoadList(state, n);
        ::getrusage(RUSAGE_SELF, &after);
        ::_exit(static_cast<int>(std::min<long>((after.ru_maxrss - before.ru_maxrss) / 1024, 250)));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// An endless or huge list file is never read into memory: a link to
// /dev/zero is no regular file and is passed over; a huge file is read as a
// stream, its overlong lines dropped as they go.
TEST_F(ListFiles, EndlessOrHugeListFilesAreNotHeldInMemory) {
    auto m = media({"after.mp3"});
    std::filesystem::create_directories(dir.file("lists"));
    std::filesystem::create_symlink("/dev/zero", dir.file("lists/zero.zvl"));
    setEntries({"/keep.mp3"});
    const long zeroGrowth = loadListGrowthMiB(*state, "zero.zvl");
    ASSERT_TRUE(zeroGrowth >= 0 && zeroGrowth < 16) << zeroGrowth << " (-1: it never ended)";
    std::string name = "zero.zvl";
    LoadList(*state, name);
    EXPECT_EQ(entries(), std::vector<std::string>{"/keep.mp3"}) << "passed over as a missing list";

    // 96 MiB of NUL bytes without a line end (sparse, so cheap), then a path.
    const std::string huge = dir.file("lists/huge.zvl");
    writeBytes(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), 96L << 20), 0);
    {
        std::ofstream out(huge, std::ios::binary | std::ios::app);
        out << "\n" << m[0] << "\n";
    }
    ASSERT_LT(loadListGrowthMiB(*state, "huge.zvl"), 16);
    name = "huge.zvl";
    LoadList(*state, name);
    EXPECT_EQ(entries(), m);
}
