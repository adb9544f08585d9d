/*
 * Checks the search for the help page and its hand-over to the opener, with real files under a
 * temporary folder. The fixture makes a current folder and an executable's folder, and the tests
 * put pages at some of the candidate paths before they ask. findHelp takes the current folder as
 * an argument, while openHelp goes by the process's own, so its test moves the process with
 * CurrentFolder.
 */
#include "shell/Help.h"

#include "support/TempDir.h"
#include "support/qt/FakeShellOpener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace zuvo::test {
namespace {

namespace sfs = std::filesystem;

// Runs with the process's current folder set to folder.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) : m_old(sfs::current_path()) {
        sfs::current_path(folder);
    }
    ~CurrentFolder() { sfs::current_path(m_old); }

private:
    sfs::path m_old;
};

class HelpTest : public ::testing::Test {
protected:
    std::string cwd() const { return dir.file("cwd"); }
    std::string exe() const { return dir.file("prefix/bin"); }
    std::string inCwd() const { return cwd() + "/doc/readme.htm"; }
    std::string besideExe() const { return exe() + "/doc/readme.htm"; }
    // One level up from the executable's folder: prefix/bin leads to prefix/share/doc/zuvo.
    std::string installed() const { return dir.file("prefix/share/doc/zuvo/readme.htm"); }
    void SetUp() override {
        sfs::create_directories(cwd());
        sfs::create_directories(exe());
    }

    TempDir dir;
};

TEST_F(HelpTest, LooksInTheCurrentFolderFirstThenBesideTheExecutableThenTheInstall) {
    struct Case {
        bool cwd, exe, install;
        int expected; // 0 none, 1 current folder, 2 beside the executable, 3 install
    };
    const Case cases[] = {{true, true, true, 1},
                          {false, true, true, 2},
                          {false, false, true, 3},
                          {true, false, false, 1},
                          {false, false, false, 0}};
    for (const Case& c : cases) {
        // The cases share one folder, so the pages of the case before must go first; remove
        // accepts a path that is not there.
        for (const std::string& p : {inCwd(), besideExe(), installed()})
            sfs::remove(p);
        if (c.cwd)
            writeBytes(inCwd(), "<html></html>");
        if (c.exe)
            writeBytes(besideExe(), "<html></html>");
        if (c.install)
            writeBytes(installed(), "<html></html>");
        const std::string expected[] = {"", inCwd(), besideExe(), installed()};
        EXPECT_EQ(findHelp(cwd(), exe()), expected[c.expected]) << c.cwd << c.exe << c.install;
    }
}

TEST_F(HelpTest, AFolderNamedLikeThePageIsNoPage) {
    // A test for mere existence would stop at this folder; the search must go on to the page
    // beside the executable.
    sfs::create_directories(inCwd());
    writeBytes(besideExe(), "<html></html>");
    EXPECT_EQ(findHelp(cwd(), exe()), besideExe());
}

TEST_F(HelpTest, OpenHelpHandsTheFoundPageToTheOpener) {
    writeBytes(inCwd(), "<html></html>");
    writeBytes(besideExe(), "<html></html>");
    FakeShellOpener opener;
    {
        CurrentFolder here(cwd());
        EXPECT_TRUE(openHelp(opener, exe()));
    }
    {
        CurrentFolder here(dir.path());
        EXPECT_TRUE(openHelp(opener, exe()));
        sfs::remove(besideExe());
        EXPECT_FALSE(openHelp(opener, exe()));
    }
    // Three calls leave two targets: once no page is left, the opener is not called.
    EXPECT_EQ(opener.targets, (std::vector<QString>{QString::fromStdString(inCwd()),
                                                    QString::fromStdString(besideExe())}));

    // The page in the current folder is still there, so false now comes from the opener.
    opener.result = false;
    CurrentFolder here(cwd());
    EXPECT_FALSE(openHelp(opener, exe()));
}

TEST_F(HelpTest, TheBuiltExecutableFindsTheProjectsHelpPage) {
    const std::string page = findHelp(dir.path(), ZUVO_BINARY_DIR "/src");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(readBytes(page), readBytes(ZUVO_SOURCE_DIR "/doc/readme.htm"));
}

} // namespace
} // namespace zuvo::test
