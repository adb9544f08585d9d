/*
 * Drives a whole program run from the outside: Main fills the state from the arguments and
 * Zuvo.ini, QuitApp writes the playlist and the settings back, and the tests compare the state and
 * the bytes on disk. The fixture's start and quit wrap these two calls, and quit records the order
 * in which its hooks are called. QuitApp releases the playlist, so in a start, quit, restart,
 * start sequence the entries seen at the end have come from disk. The AppPaths tests need no
 * fixture and check how the executable's folder and the environment decide where settings and data
 * go.
 */
#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/ListFiles.h"
#include "app/Settings.h"
#include "support/AppFixture.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zuvo;
using zuvo::test::readBytes;
using zuvo::test::writeBytes;

namespace {

// The hooks leave what they observe in the members, to be read after quit() returns. calls grows
// across quits, so a test that quits twice clears it in between, while ended is reset by each
// quit.
class Startup : public zuvo::test::AppFixture {
protected:
    // Runs Main and answers whether the panel was shown.
    bool start(const std::vector<std::string>& args) {
        bool shown = false;
        // The callback refers to a local variable, so start depends on Main calling it before
        // returning.
        Main(*state, args, [&] { shown = true; });
        return shown;
    }
    // Quits with o as the option values to store. The endProcess hook only records, so control
    // comes back and the files can be inspected.
    void quit(const Options& o = {}) {
        ended = false;
        QuitHooks hooks;
        hooks.restoreWndProc = [this] { calls.push_back("restoreWndProc"); };
        hooks.options = [this, o] {
            calls.push_back("options");
            // The list is saved before the settings are written.
            listSavedBeforeSettings =
                std::filesystem::exists(state->sListFolder + "/" + state->sLastList);
            return o;
        };
        hooks.endProcess = [this] {
            calls.push_back("endProcess");
            // Read at the moment of ending, so the release is known to come from QuitApp and not
            // from later teardown.
            playlistReleasedBeforeEnd = !state->hasFiles();
            ended = true;
        };
        QuitApp(*state, hooks);
    }
    // The raw bytes, so that line endings and key order can be compared too.
    std::string ini() const { return readBytes(appFolder() + "/Zuvo.ini"); }

    std::vector<std::string> calls;
    bool ended = false;
    // Tells something only if the list file did not exist before the quit, since the hook merely
    // tests for existence. QuitAppRunsItsStepsInOrder checks it after its first quit for that
    // reason.
    bool listSavedBeforeSettings = false;
    bool playlistReleasedBeforeEnd = false;
};

} // namespace

TEST_F(Startup, FirstStartWithoutArgumentsOrSettings) {
    EXPECT_TRUE(start({}));
    EXPECT_EQ(state->sListFolder, appFolder() + "/Lists");
    EXPECT_EQ(state->sLastList, "default.zvl");
    EXPECT_TRUE(entries().empty());
}

TEST_F(Startup, MediaArgumentsAreSavedAndRestored) {
    // The space in the second name shows that a path stays one argument and one line of the list.
    auto m = media({"a.mp3", "b c.mp3", "d.mkv"});
    // "LastList" names another list, which a start with media files ignores.
    writeBytes(appFolder() + "/Zuvo.ini", "[Zuvo]\r\nLastList=other.zvl\r\n");
    EXPECT_TRUE(start(m));
    EXPECT_EQ(entries(), m);
    // An empty name means that the entries came from no list file. The quit then saves them as
    // default.zvl and puts that name into the settings in place of other.zvl.
    EXPECT_EQ(state->sLastList, "");
    quit();
    EXPECT_TRUE(ended);
    EXPECT_EQ(readBytes(appFolder() + "/Lists/default.zvl"),
              m[0] + "\r\n" + m[1] + "\r\n" + m[2] + "\r\n");
    EXPECT_EQ(GetIniString("Zuvo", "LastList", appFolder() + "/Zuvo.ini"), "default.zvl");
    EXPECT_EQ(GetIniString("Zuvo", "ListFolder", appFolder() + "/Zuvo.ini"),
              appFolder() + "/Lists");

    restart();
    EXPECT_TRUE(start({}));
    EXPECT_EQ(entries(), m);
    EXPECT_EQ(state->sLastList, "default.zvl");
}

TEST_F(Startup, ListFileArgumentInAnotherFolder) {
    auto m = media({"x.mp3", "y.mp3"});
    const std::string folder = dir.file("My Lists");
    writeBytes(folder + "/party.ZVL", m[0] + "\r\n" + m[1] + "\r\n");
    // The path is split at its last slash into list folder and list name, and the extension counts
    // in any case. m[0] is already in the list, so taking it as a media argument would show as a
    // third entry.
    EXPECT_TRUE(start({folder + "/party.ZVL", m[0]}));
    EXPECT_EQ(state->sListFolder, folder);
    EXPECT_EQ(state->sLastList, "party.ZVL");
    EXPECT_EQ(entries(), m) << "the rest of the command line is ignored";
    quit();
    EXPECT_EQ(GetIniString("Zuvo", "ListFolder", appFolder() + "/Zuvo.ini"), folder);
    EXPECT_EQ(GetIniString("Zuvo", "LastList", appFolder() + "/Zuvo.ini"), "party.ZVL");
}

TEST_F(Startup, ListFileArgumentInTheRootFolderMakesTheRootTheListFolder) {
    // Not loaded or saved here: only the folder is looked at.
    start({"/zuvo-test-no-such-list.zvl"});
    // Cutting the path before its only slash would leave an empty string, and an empty list folder
    // has a meaning of its own at save time.
    EXPECT_EQ(state->sListFolder, "/");
}

TEST_F(Startup, RelativeListFileArgumentIsMadeAbsolute) {
    auto m = media({"r.mp3"});
    // The line ends in a bare LF, which has to be read as well as the CRLF the program writes.
    writeBytes(dir.file("rel/fuzvl"), m[0] + "\n");
    const auto cwd = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back straight after the
    // start. A list folder stored as the relative "rel" would no longer fit the check below.
    std::filesystem::current_path(dir.path());
    start({"rel/fuzvl"});
    std::filesystem::current_path(cwd);
    EXPECT_EQ(state->sListFolder, dir.file("rel"));
    EXPECT_EQ(entries(), m) << "a name that merely ends in the three letters counts";
}

TEST_F(Startup, MissingListFileArgumentIsSavedThereAsDefault) {
    const std::string folder = dir.file("elsewhere");
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(start({folder + "/gone.zvl"}));
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(state->sListFolder, folder);
    // A list that could not be read does not keep its name, but its folder stays. The quit
    // therefore writes default.zvl into that folder, with no bytes for an empty playlist.
    EXPECT_EQ(state->sLastList, "");
    quit();
    EXPECT_TRUE(std::filesystem::exists(folder + "/default.zvl"));
    EXPECT_EQ(readBytes(folder + "/default.zvl"), "");
    EXPECT_EQ(GetIniString("Zuvo", "LastList", appFolder() + "/Zuvo.ini"), "default.zvl");
}

TEST_F(Startup, QuitAppRunsItsStepsInOrder) {
    start({"/m/a.mp3"});
    quit();
    EXPECT_EQ(calls, (std::vector<std::string>{"options", "endProcess"}))
        << "no filter to undo while the video window never replaced it";
    EXPECT_TRUE(listSavedBeforeSettings);
    EXPECT_TRUE(playlistReleasedBeforeEnd);

    calls.clear();
    restart();
    start({});
    // Set by hand because no video window runs here. A non-zero value makes QuitApp call
    // restoreWndProc, and before the other two hooks.
    state->hPrevWndProc = 1;
    quit();
    EXPECT_EQ(calls, (std::vector<std::string>{"restoreWndProc", "options", "endProcess"}));
}

TEST_F(Startup, SettingsHoldTheEightKeysInOrder) {
    start({"/m/a.mp3"});
    Options o;
    o.ShowExtension = true;
    o.Mute = true;
    quit(o);
    // Compared byte for byte: the key order, the capitalised True and False and the CRLF endings
    // all belong to the format.
    EXPECT_EQ(ini(), "[Zuvo]\r\n"
                     "ShowExtension=True\r\n"
                     "RepairToSingleSize=False\r\n"
                     "ShowTracker=False\r\n"
                     "Mute=True\r\n"
                     "ListFolder=" +
                         appFolder() +
                         "/Lists\r\n"
                         "LastList=default.zvl\r\n"
                         "TopMost=False\r\n"
                         "Caption=False\r\n");
    restart();
    EXPECT_EQ(readOptions(*state), o);
}

// Each option alone: stored as "True" under its own key and "False" under
// the other five, and read back into its own field.
TEST_F(Startup, EachOptionHasItsOwnKey) {
    // Ties a field to its key through a pointer to member, so one loop can set and check the
    // options in turn. A new option is covered only once it has a line here.
    const struct {
        bool Options::*field;
        const char* key;
    } cases[] = {
        {&Options::ShowExtension, "ShowExtension"},
        {&Options::RepairToSingleSize, "RepairToSingleSize"},
        {&Options::ShowTracker, "ShowTracker"},
        {&Options::Mute, "Mute"},
        {&Options::TopMost, "TopMost"},
        {&Options::Caption, "Caption"},
    };
    start({"/m/a.mp3"});
    for (const auto& c : cases) {
        Options o;
        o.*c.field = true;
        // The same file is rewritten on each pass, so the value set on the previous pass must go
        // back to False: ShowExtension is True after the first save and False after the second.
        SaveSettings(*state, o);
        // The keys are compared as pointers, which is enough because both come from the same table
        // and no two key texts are alike.
        for (const auto& other : cases)
            EXPECT_EQ(ReadIniValue(*state, other.key), other.key == c.key ? "True" : "False")
                << c.key << " set, " << other.key << " read";
        EXPECT_EQ(readOptions(*state), o) << c.key;
    }
}

TEST_F(Startup, SettingsKeepLinesTheyDoNotOwn) {
    const std::string before = "; hand-written\r\n[Zuvo]\r\nMute=-1\r\nFuture=keep me\r\n\r\n"
                               "[Other]\r\nx=y\r\n";
    writeBytes(appFolder() + "/Zuvo.ini", before);
    start({});
    // -1 is read as true. The quit below passes default options, so the same line then becomes
    // Mute=False.
    EXPECT_TRUE(readOptions(*state).Mute);
    quit();
    const std::string after = ini();
    // rfind from position 0 can match only at the very start, so a result of 0 means "begins
    // with". Mute changes in its own line and the unknown key stays below it.
    EXPECT_EQ(after.rfind("; hand-written\r\n[Zuvo]\r\nMute=False\r\nFuture=keep me\r\n", 0), 0u);
    // The blank line still stands right before [Other], so the keys added to [Zuvo] did not slip
    // in between.
    EXPECT_NE(after.find("\r\n\r\n[Other]\r\nx=y\r\n"), std::string::npos);
}

TEST_F(Startup, EmptyListFolderSettingMeansTheListDefaultAtSave) {
    writeBytes(appFolder() + "/Zuvo.ini", "[Zuvo]\r\nListFolder=\r\nLastList=\r\n");
    start({});
    // A key that is present but empty differs from a missing one. Missing gives "/Lists" at the
    // start; empty stays empty and becomes "/List", without the s, when the list is saved. An
    // empty LastList falls back to default.zvl at once.
    EXPECT_EQ(state->sListFolder, "");
    EXPECT_EQ(state->sLastList, "default.zvl");
    quit();
    EXPECT_TRUE(std::filesystem::exists(appFolder() + "/List/default.zvl"));
    EXPECT_EQ(GetIniString("Zuvo", "ListFolder", appFolder() + "/Zuvo.ini"), appFolder() + "/List");
}

TEST_F(Startup, SaveSettingsFillsAnEmptyListFolderWithTheAppFolder) {
    state->sListFolder.clear();
    // No list was saved first to fill in the folder, so SaveSettings supplies one itself, and it
    // is the app folder, not its List subfolder.
    SaveSettings(*state, {});
    EXPECT_EQ(state->sListFolder, appFolder());
    EXPECT_EQ(GetIniString("Zuvo", "ListFolder", appFolder() + "/Zuvo.ini"), appFolder());
}

// With no running instance to take them, enqueued files join the last list.
TEST_F(Startup, EnqueueWithoutARunningInstanceAppendsToTheLastList) {
    auto m = media({"a.mp3", "b.mp3", "c.zvl"});
    writeBytes(appFolder() + "/Zuvo.ini", "[Zuvo]\r\nLastList=party.zvl\r\n");
    writeBytes(appFolder() + "/Lists/party.zvl", m[0] + "\r\n");
    CommandLine line = parseCommandLine({"--enqueue", m[1], m[2]});
    bool shown = false;
    mainWithOptions(*state, line, [&] { shown = true; });
    EXPECT_TRUE(shown);
    EXPECT_EQ(entries(), m) << "a list file among them is an entry like the others";
    EXPECT_EQ(state->sLastList, "party.zvl");

    // There was no quit, so party.zvl on disk still holds only m[0] and the two enqueued files are
    // not expected back.
    restart();
    mainWithOptions(*state, parseCommandLine({"--enqueue"}), nullptr);
    EXPECT_EQ(entries(), std::vector<std::string>{m[0]}) << "alone it is the plain start";
}

// A pipe where the last list, a list-file argument or the settings file
// should be never holds up the start; it goes on as for a missing file.
TEST_F(Startup, PipesInPlaceOfListsOrSettingsDoNotHangTheStart) {
    struct Case {
        const char* what;
        std::string fifo;
        std::vector<std::string> args;
    } cases[] = {
        {"the last list", appFolder() + "/Lists/default.zvl", {}},
        {"a list-file argument", dir.file("pipe.zvl"), {dir.file("pipe.zvl")}},
        {"the settings file", appFolder() + "/Zuvo.ini", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(std::filesystem::path(c.fifo).parent_path());
        // Checked before the thread exists: leaving the test with a thread not yet joined would
        // end the process.
        ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0644), 0);
        // Frees a reader stuck in open() after a while, so that the fault
        // shows as a slow start instead of a hung test.
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            // 300 waits of 10 ms give the start 3 s before any help, more than the 2 s allowed
            // below, so a start that had to be freed still fails the check.
            for (int i = 0; i < 300 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (int i = 0; i < 100 && !done; ++i) {
                // Opening a pipe for writing with O_NONBLOCK fails at once if nobody reads, so the
                // watchdog cannot get stuck itself. If a reader waits, the open lets it go on and
                // the close gives it end of file. Repeated, since one start may open the pipe more
                // than once.
                int fd = ::open(c.fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        restart();
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_TRUE(start(c.args));
        const auto took = std::chrono::steady_clock::now() - begin;
        // Set before the join, which would otherwise wait for the watchdog to run through both
        // loops, about 4 s.
        done = true;
        watchdog.join();
        EXPECT_LT(took, std::chrono::seconds(2)) << "waited on the pipe";
        EXPECT_TRUE(entries().empty());
        // A pipe left at default.zvl would also be met by the settings case, which starts with the
        // same list.
        std::filesystem::remove(c.fifo);
    }
}

TEST_F(Startup, OddFirstArgumentsDoNotBreakTheStart) {
    // Edge cases for a check of the last three letters: "x" is shorter than that, "zvl" has
    // nothing in front and "/zvl" lies in the root. No quit follows, so nothing is saved into the
    // folders these names point to.
    for (const char* arg : {"zvl", "/zvl", "x", "\"unclosed.zvl", "/.zvl"}) {
        SCOPED_TRACE(arg);
        restart();
        EXPECT_TRUE(start({arg}));
    }
}

// Portable exactly when a file named Zuvo.ini is beside the executable,
// whatever the folder's permissions (root can write /usr/bin).
TEST(AppPaths, PortableOnlyWithZuvoIniBesideTheExecutable) {
    zuvo::test::TempDir dir;
    auto env = [](const char* name) -> const char* {
        std::string n = name;
        if (n == "HOME")
            return "/home/u";
        if (n == "XDG_CONFIG_HOME")
            return "/cfg";
        // A relative path does not count here, so the data folder expected below comes from HOME
        // instead.
        if (n == "XDG_DATA_HOME")
            return "relative/ignored";
        return nullptr;
    };
    struct Case {
        const char* what;
        std::string folder;
        bool portable;
    } cases[] = {
        {"an empty Zuvo.ini", dir.file("empty"), true},
        {"a read-only folder with Zuvo.ini", dir.file("readonly"), true},
        {"a writable folder without it", dir.file("writable"), false},
        {"a folder named Zuvo.ini", dir.file("folder"), false},
        {"a folder that does not exist", dir.file("missing"), false},
    };
    writeBytes(dir.file("empty/Zuvo.ini"), "");
    writeBytes(dir.file("readonly/Zuvo.ini"), "[Zuvo]\r\n");
    ::chmod(dir.file("readonly").c_str(), 0555);
    std::filesystem::create_directories(dir.file("writable"));
    std::filesystem::create_directories(dir.file("folder/Zuvo.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No file named zuvo exists in these folders; the path alone has to be enough.
        AppPaths p = AppPaths::resolve(c.folder + "/zuvo", env);
        EXPECT_EQ(p.exePath, c.folder + "/zuvo");
        EXPECT_EQ(p.exeFolder, c.folder);
        if (c.portable) {
            EXPECT_EQ(p.iniPath, c.folder + "/Zuvo.ini");
            EXPECT_EQ(p.appFolder, c.folder);
        } else {
            EXPECT_EQ(p.iniPath, "/cfg/zuvo/Zuvo.ini");
            EXPECT_EQ(p.appFolder, "/home/u/.local/share/zuvo");
        }
    }
}

TEST(AppPaths, InstalledCopyWritesItsSettingsUnderXdgConfig) {
    zuvo::test::TempDir dir;
    const std::string cfg = dir.file("cfg"), data = dir.file("data");
    auto env = [&](const char* name) -> const char* {
        // The pointers handed out belong to cfg and data, which must stay alive and unchanged
        // while the paths are resolved. HOME counts as unset.
        std::string n = name;
        return n == "XDG_CONFIG_HOME" ? cfg.c_str() : n == "XDG_DATA_HOME" ? data.c_str() : nullptr;
    };
    // A writable folder of its own, as root's /usr/bin is.
    std::filesystem::create_directories(dir.file("bin"));
    AppState state(AppPaths::resolve(dir.file("bin/zuvo"), env));
    Main(state, {"/m/a.mp3"}, nullptr);
    // With no hook set, QuitApp must still save both files, under folders that the test has not
    // created.
    QuitApp(state, {});
    EXPECT_NE(readBytes(cfg + "/zuvo/Zuvo.ini").find("LastList=default.zvl"), std::string::npos);
    EXPECT_EQ(readBytes(data + "/zuvo/Lists/default.zvl"), "/m/a.mp3\r\n");
}
