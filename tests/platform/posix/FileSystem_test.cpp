#include "platform/posix/FileSystem.h"
#include "platform/posix/FileTests.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zuvo;
using zuvo::test::readBytes;
using zuvo::test::TempDir;
using zuvo::test::writeBytes;

namespace {

ino_t inodeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A folder path of about length bytes under base, made one level at a time.
std::string deepFolder(const std::string& base, size_t length) {
    std::string path = base;
    while (path.size() + 201 < length) {
        path += "/" + std::string(200, 'd');
        std::filesystem::create_directory(path);
    }
    path += "/" + std::string(length - path.size() - 1, 'e');
    std::filesystem::create_directory(path);
    return path;
}

} // namespace

// Neither a long name nor a long path keeps the save from going through a
// temp file: the old file is replaced by a rename (a new inode), never cut
// and rewritten in place, and no temp file is left.
TEST(ReplaceFile, LongNamesAndPathsStillReplaceThroughARename) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string folder;
        std::string name;
    } cases[] = {
        {"name of 255 bytes", dir.file("a"), std::string(251, 'n') + ".zvl"},
        {"name of 249 bytes", dir.file("b"), std::string(245, 'n') + ".zvl"},
        {"path of 4,095 bytes", deepFolder(dir.path(), 4095 - 12), "default.zvl"},
        {"path of 4,088 bytes", deepFolder(dir.path(), 4088 - 12), "default.zvl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(c.folder);
        const std::string path = c.folder + "/" + c.name;
        ASSERT_LE(path.size(), 4095u);
        writeBytes(path, "/m/old.mp3\r\n");
        const ino_t before = inodeOf(path);
        ASSERT_TRUE(fs::replaceFile(path, "/m/new.mp3\r\n"));
        EXPECT_EQ(readBytes(path), "/m/new.mp3\r\n");
        EXPECT_NE(inodeOf(path), before) << "written in place";
        EXPECT_EQ(namesIn(c.folder), std::vector<std::string>{c.name});
    }
}

// Temp files that killed saves left are removed by the next save into the
// folder; everything that is not Zuvo's own, or is in use, stays.
TEST(ReplaceFile, RemovesStaleTempFilesOfItsOwnOnly) {
    TempDir dir;
    const std::string f = dir.path();
    for (const char* stale :
         {".zuvo-save-Ab12Cd", ".default.zvl.Q1w2E3", ".party.ZVL.aaaaaa", ".Zuvo.ini.x9Y8z7"})
        writeBytes(f + "/" + stale, std::string(1000, 'x'));
    const std::vector<std::string> kept = {
        ".notes.txt.Q1w2E3",  ".zuvo-save-Ab12",    ".zuvo-save-Ab12Cd.bak",
        ".default.zvl.Q1w2E", "default.zvl.Q1w2E3", ".zvl.Q1w2E3",
        ".zuvo-save-InUse1",  ".zuvo-save-Link00",  ".zuvo-save-Fold00"};
    for (const std::string& name : kept)
        if (name != ".zuvo-save-Link00" && name != ".zuvo-save-Fold00")
            writeBytes(f + "/" + name, "theirs");
    std::filesystem::create_symlink(f + "/.notes.txt.Q1w2E3", f + "/.zuvo-save-Link00");
    std::filesystem::create_directory(f + "/.zuvo-save-Fold00");
    // A save in progress holds its temp file locked (through an open file of
    // its own, as another process would).
    int inUse = ::open((f + "/.zuvo-save-InUse1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(inUse, 0);
    ASSERT_EQ(::flock(inUse, LOCK_EX), 0);
    EXPECT_TRUE(fs::replaceFile(f + "/default.zvl", "/m/a.mp3\r\n"));
    ::close(inUse);

    std::vector<std::string> expected = kept;
    expected.push_back("default.zvl");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(f), expected);
    EXPECT_EQ(readBytes(f + "/default.zvl"), "/m/a.mp3\r\n");
}

// Only a regular file is replaced: a pipe (or a link to one, as a list
// linked to a device would be) is neither opened nor swapped for a file.
TEST(ReplaceFile, LeavesWhatIsNoRegularFileAlone) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir.file("fifo"), dir.file("link.zvl"));
    for (const char* name : {"fifo", "link.zvl"}) {
        SCOPED_TRACE(name);
        errno = 0;
        EXPECT_FALSE(fs::replaceFile(dir.file(name), "/m/a.mp3\r\n"));
        EXPECT_EQ(errno, EEXIST) << "told as something else of that name";
        struct stat st;
        ASSERT_EQ(::stat(dir.file("fifo").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fifo", "link.zvl"}));
}

namespace {

// Runs body in a child process as an unprivileged user, so that a folder
// this user cannot write holds even for a test run as root; answers the
// child's exit code.
int asOtherUser(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

} // namespace

// A folder this user cannot write while the file is writable: the file is
// written in place, whole; a full disk (here the file-size limit) fails the
// save before any byte of the old content changes.
TEST(ReplaceFile, InPlaceOnlyWhereTheFolderTakesNoFileAndThenWhole) {
    TempDir dir("/tmp");
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.file("ro");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/default.zvl";
    const std::string old = "/m/old-entry-with-a-long-name.mp3\r\n/m/second.mp3\r\n";
    writeBytes(path, old);
    ::chmod(path.c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    const ino_t before = inodeOf(path);

    EXPECT_EQ(asOtherUser([&] { return fs::replaceFile(path, "/m/short.mp3\r\n") ? 0 : 1; }), 0);
    EXPECT_EQ(readBytes(path), "/m/short.mp3\r\n") << "the old tail is cut";
    EXPECT_EQ(inodeOf(path), before);

    const std::string big(20000, 'b');
    EXPECT_EQ(asOtherUser([&] {
                  const zuvo::test::FileSizeLimit limit(4096);
                  return limit.set() && !fs::replaceFile(path, big) ? 1 : 0;
              }),
              1);
    EXPECT_EQ(readBytes(path), "/m/short.mp3\r\n");

    // No file there yet: nothing can be made, nothing is.
    EXPECT_EQ(asOtherUser([&] { return fs::replaceFile(folder + "/new.zvl", "x") ? 0 : 1; }), 1);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"default.zvl"});
}

TEST(MakeFolders, CreatesEveryLevel) {
    TempDir dir;
    EXPECT_TRUE(fs::MakeFolders(dir.file("p/q/r")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("p/q/r")));
    EXPECT_TRUE(fs::MakeFolders(dir.file("p/q/r")));
    EXPECT_FALSE(fs::MakeFolders(""));
    writeBytes(dir.file("file"), "");
    EXPECT_FALSE(fs::MakeFolders(dir.file("file/sub")));

    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(fs::MakeFolders("rel/one"));
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("rel/one")));
}

// Paths of one folder are tested against that folder opened once; every
// kind of path must still get fileexists's answer, whatever came before it.
TEST(FileexistsEach, AnswersAsFileexistsForEveryKindOfPath) {
    TempDir t;
    const std::string d = t.path();
    ::mkdir((d + "/sub").c_str(), 0755);
    writeBytes(d + "/a.mp3", "a");
    writeBytes(d + "/sub/b.mp3", "b");
    ::symlink((d + "/a.mp3").c_str(), (d + "/to-file").c_str());
    ::symlink((d + "/sub").c_str(), (d + "/to-sub").c_str());
    ::symlink((d + "/gone").c_str(), (d + "/dangling").c_str());
    ::mkfifo((d + "/fifo").c_str(), 0644);
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(d);
    const std::vector<std::string> paths = {
        d + "/a.mp3",
        d + "/missing.mp3",
        d + "/sub",
        d + "/sub/",
        d + "/a.mp3/",
        d + "/sub/b.mp3",
        d + "/to-file",
        d + "/to-sub",
        d + "/to-sub/b.mp3",
        d + "/dangling",
        d + "/fifo",
        d + "/no-folder/a.mp3",
        d + "/a.mp3/x",
        d + "/sub/../a.mp3",
        d + "/sub/..",
        d + "//a.mp3",
        "a.mp3",
        "sub/b.mp3",
        "/",
        "",
        d + std::string("/a.mp3\0x", 8),
        d + "/a.mp3",
        d + "/sub/b.mp3",
        d + "/a.mp3",
    };
    const std::vector<unsigned char> got = fs::fileexistsEach(paths);
    ASSERT_EQ(got.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(got[i] != 0, fs::fileexists(paths[i])) << i << " " << paths[i];
    std::filesystem::current_path(cwd);
}
