#include "platform/xdg/XdgClassStore.h"
#include "shell/core/ClassStoreReadAhead.h"
#include "shell/core/mdlRegist.h"

#include "support/XdgSandbox.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace zuvo {
namespace {

namespace stdfs = std::filesystem;
using test::readBytes;
using test::writeBytes;
using test::XdgSandbox;

// The processes whose parent is pid, zombies too, as "name state" each.
std::string childrenOf(pid_t pid) {
    std::string found;
    for (const auto& entry : stdfs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const size_t close = stat.rfind(')');
        const size_t open = stat.find('(');
        if (close == std::string::npos || open == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid)
            found += stat.substr(open + 1, close - open - 1) + " " + state + ";";
    }
    return found;
}

// One start of Zuvo's association step, or one look at the store, in a
// child process whose XDG folders are the sandbox's. Runs before main, so
// before anything in the process has read the XDG variables.
int childMain(const std::string& action) {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    XdgClassStore store;
    if (store.dataHome() != env("XDG_DATA_HOME") || store.configHome() != env("XDG_CONFIG_HOME"))
        return 3;
    std::string answer;
    if (action == "start") {
        // What the control panel's load handler does, with the check read
        // ahead by the helper as the program reads it. The check reads
        // nothing here: GIO is loaded only by a read of this process's own.
        ClassStoreReadAhead ahead(
            store, ClassStoreReadAhead::spawn({ZUVO_BINARY_DIR "/src/zuvo-association"}));
        const std::string exe = env("ZUVO_XDG_EXE");
        const bool needed = associationNeedsRegistration(ahead, exe);
        if (readBytes("/proc/self/maps").find("libgio-2.0") != std::string::npos)
            answer = "read here, ";
        if (!needed)
            answer += "unchanged";
        else if (const RegistrationResult r = registerListFiles(ahead, exe); r.succeeded)
            answer += "registered";
        else
            answer += "failed: " + r.message;
    } else if (action == "start-then-command") {
        // GIO's caches in this process must not hide what was just written.
        answer = registerListFiles(store, env("ZUVO_XDG_EXE")).succeeded
                     ? GetOpenCommand(store, "zvl", "")
                     : "failed";
    } else if (action == "start-then-go") {
        // The registration must come back while the cache tools still wait
        // for the go file; the store then waits for them as the process ends.
        const RegistrationResult r = registerListFiles(store, env("ZUVO_XDG_EXE"));
        store.startRefresh();
        writeBytes(env("ZUVO_XDG_GO"), "");
        answer = r.succeeded ? "registered" : "failed";
    } else if (action == "start-then-write-then-go") {
        // Asked again while the first tools still wait for the go file, the
        // refresh comes back at once, and the tool runs again after the
        // latest write once the first run has ended.
        const RegistrationResult r = registerListFiles(store, env("ZUVO_XDG_EXE"));
        store.startRefresh();
        const bool written = store.writeDefault("Zuvo", "Zuvo List, again");
        store.startRefresh();
        writeBytes(env("ZUVO_XDG_GO"), "");
        answer = r.succeeded && written ? "registered" : "failed";
        answer += store.finishRefresh() ? ", ok" : ", tool failed";
    } else if (action == "start-then-idle") {
        // A program that goes on running after the refresh: the tools are
        // gone once they end, without waiting to be asked about, and their
        // outcome is still told at the end.
        const RegistrationResult r = registerListFiles(store, env("ZUVO_XDG_EXE"));
        store.startRefresh();
        std::string left;
        for (int i = 0; i < 1000; ++i) {
            left = childrenOf(::getpid());
            if (left.empty())
                break;
            ::usleep(10'000);
        }
        answer = !r.succeeded ? "failed" : left.empty() ? "gone" : "left: " + left;
        answer += store.finishRefresh() ? ", ok" : ", tool failed";
    } else if (action == "command") {
        answer = GetOpenCommand(store, "zvl", env("ZUVO_XDG_FILE"));
    } else if (action == "read") {
        answer = store.readDefault(env("ZUVO_XDG_KEY")).value_or("<none>");
    } else if (action == "write") {
        answer = store.writeDefault(env("ZUVO_XDG_KEY"), env("ZUVO_XDG_DATA")) ? "ok" : "refused";
    } else {
        return 4;
    }
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fflush(stdout);
    return 0;
}

[[maybe_unused]] const bool g_child = [] {
    if (const char* action = std::getenv("ZUVO_XDG_START"))
        std::_Exit(childMain(action));
    return false;
}();

std::string keyOf(const std::string& path, const char* group, const char* key) {
    GKeyFile* file = g_key_file_new();
    std::string value = "<none>";
    if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar* v = g_key_file_get_string(file, group, key, nullptr)) {
            value = v;
            g_free(v);
        }
    }
    g_key_file_free(file);
    return value;
}

// Width, height, bit depth and colour type of a PNG file.
std::vector<int> pngHeader(const std::string& path) {
    const std::string png = readBytes(path);
    if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0)
        return {};
    auto be32 = [&](size_t at) {
        return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) |
               (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
    };
    return {int(be32(16)), int(be32(20)), uint8_t(png[24]), uint8_t(png[25])};
}

class XdgClassStoreTest : public ::testing::Test {
protected:
    // An executable that records how it was run, so the desktop accepts it.
    std::string makeExe(const std::string& folder) {
        const std::string exe = box.root() + "/" + folder + "/zuvo";
        test::writeRecorder(exe, record());
        return exe;
    }
    std::string record() const { return box.root() + "/record.txt"; }

    std::string startWith(const std::string& exe) {
        const auto r = box.start("start", {"ZUVO_XDG_EXE=" + exe});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return r.out;
    }
    std::string read(const std::string& key) {
        return box.start("read", {"ZUVO_XDG_KEY=" + key}).out;
    }
    std::string command(const std::string& file) {
        return box.start("command", {"ZUVO_XDG_FILE=" + file}).out;
    }
    std::string tool(const std::vector<std::string>& argv) {
        std::string out = box.run(argv).out;
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return out;
    }
    std::string desktopEntry() const { return box.data() + "/applications/zuvo.desktop"; }
    // The desktop's cache tools, each waiting (at most 10 s, then failing)
    // for the go file before it does its work.
    void useToolsThatWaitForGo() {
        const std::string tools = box.root() + "/waiting-tools";
        stdfs::create_directories(tools);
        for (const char* name : {"update-mime-database", "update-desktop-database"}) {
            gchar* real = g_find_program_in_path(name);
            ASSERT_NE(real, nullptr) << name;
            writeBytes(tools + "/" + name,
                       std::string("#!/bin/sh\nn=0\nwhile [ ! -e \"$ZUVO_XDG_GO\" ]; do\n") +
                           "  n=$((n + 1)); [ $n -gt 1000 ] && exit 1; sleep 0.01\ndone\nexec " +
                           real + " \"$@\"\n");
            g_free(real);
            stdfs::permissions(tools + "/" + name, stdfs::perms::owner_all);
        }
        box.setEnv("PATH", tools + ":" + std::getenv("PATH"));
    }

    XdgSandbox box;
};

TEST_F(XdgClassStoreTest, FirstStartRegistersSecondStartWritesNothing) {
    const std::string exe = makeExe("opt");
    EXPECT_EQ(command(""), "");
    EXPECT_EQ(startWith(exe), "registered");

    // The desktop entry, the MIME package, the default and both icons.
    const char* entry = "Desktop Entry";
    EXPECT_EQ(keyOf(desktopEntry(), entry, "Exec"), exe + " %f");
    EXPECT_EQ(keyOf(desktopEntry(), entry, "Name"), "Zuvo");
    EXPECT_EQ(keyOf(desktopEntry(), entry, "Type"), "Application");
    EXPECT_EQ(keyOf(desktopEntry(), entry, "MimeType").rfind("application/x-zuvo-list;", 0), 0u);
    EXPECT_EQ(keyOf(desktopEntry(), entry, "Icon"), "zuvo");
    const std::string mimeapps = box.config() + "/mimeapps.list";
    EXPECT_EQ(keyOf(mimeapps, "Default Applications", "application/x-zuvo-list"), "zuvo.desktop;");
    EXPECT_EQ(keyOf(mimeapps, "Added Associations", "application/x-zuvo-list"), "zuvo.desktop;");
    const std::string package = readBytes(box.data() + "/mime/packages/zuvo.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-zuvo-list\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.zvl\"/>"), std::string::npos);
    EXPECT_NE(package.find("<comment>Zuvo List</comment>"), std::string::npos);
    const std::vector<int> icon32x32palette = {32, 32, 8, 3};
    EXPECT_EQ(pngHeader(box.data() + "/icons/hicolor/32x32/mimetypes/application-x-zuvo-list.png"),
              icon32x32palette);
    EXPECT_EQ(pngHeader(box.data() + "/icons/hicolor/32x32/apps/zuvo.png"), icon32x32palette);

    // Read back in the registry's form.
    EXPECT_EQ(read(".ZVL"), "zuvo");
    EXPECT_EQ(read("Zuvo"), "Zuvo List");
    EXPECT_EQ(read("ZUVO\\SHELL\\OPEN\\COMMAND"), exe + " \"%1\"");
    EXPECT_EQ(read("Zuvo\\DefaultIcon"),
              box.data() + "/icons/hicolor/32x32/mimetypes/application-x-zuvo-list.png,0");
    EXPECT_EQ(command(""), exe);
    EXPECT_EQ(command("/lists/a.zvl"), exe + " \"/lists/a.zvl\"");

    const auto before = box.snapshot();
    EXPECT_EQ(startWith(exe), "unchanged");
    EXPECT_EQ(box.snapshot(), before);
}

TEST_F(XdgClassStoreTest, AReadRightAfterTheRegistrationSeesIt) {
    const std::string exe = makeExe("opt");
    EXPECT_EQ(box.start("start-then-command", {"ZUVO_XDG_EXE=" + exe}).out, exe);
}

TEST_F(XdgClassStoreTest, TheDesktopsOwnToolsSeeTheAssociation) {
    ASSERT_EQ(startWith(makeExe("opt")), "registered");
    const std::string list = box.root() + "/party.zvl";
    writeBytes(list, "/music/a.mp3\r\n");
    EXPECT_EQ(tool({"xdg-mime", "query", "filetype", list}), "application/x-zuvo-list");
    EXPECT_EQ(tool({"xdg-mime", "query", "default", "application/x-zuvo-list"}), "zuvo.desktop");
}

TEST_F(XdgClassStoreTest, OpeningAListRunsTheRegisteredProgramWithTheFileAsItsOneArgument) {
    // Neither the program's path nor the list's name may change what runs.
    const std::string exe = makeExe("Zuvo \"q\" $HOME `touch pwned` back\\slash;&'s\nx");
    ASSERT_EQ(startWith(exe), "registered");
    const std::string list = box.root() + "/it's a $(touch pwned) \"list\".zvl";
    writeBytes(list, "/music/a.mp3\r\n");

    const auto opened = box.run({"gio", "open", list});
    ASSERT_EQ(opened.exitCode, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stdfs::exists(record()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readBytes(record()), exe + "\n1\n" + list + "\n");
    for (const auto& e : stdfs::recursive_directory_iterator(box.root()))
        EXPECT_NE(e.path().filename(), "pwned");
}

// Program paths that a desktop entry cannot hold as they are ("%", which
// GIO refuses; bytes that are not UTF-8 and control characters, which a key
// file or the validator refuse) register through a link with a clean name in
// Zuvo's data folder; a tab is written as the key file's escape. Each time
// the entry passes desktop-file-validate, opening a list runs the program
// with the list as its one argument, and the next start writes nothing.
TEST_F(XdgClassStoreTest, OddProgramPathsRegisterOnceInAFormTheDesktopAccepts) {
    const std::string link = box.data() + "/zuvo/bin/zuvo";
    const struct {
        const char* folder;
        bool throughLink;
    } cases[] = {
        {"50% off", true},     {"bytes \xff\xfe", true}, {"tab\there", false},
        {"control\x01", true}, {"plain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string exe = makeExe(c.folder);
        stdfs::remove(record());
        ASSERT_EQ(startWith(exe), "registered");
        EXPECT_EQ(startWith(exe), "unchanged");
        EXPECT_EQ(command(""), exe);
        const std::string named = c.throughLink                         ? link
                                  : exe.find('\t') != std::string::npos ? "\"" + exe + "\""
                                                                        : exe;
        EXPECT_EQ(keyOf(desktopEntry(), "Desktop Entry", "Exec"), named + " %f");
        const auto valid = box.run({"desktop-file-validate", desktopEntry()});
        EXPECT_EQ(valid.exitCode, 0) << valid.out;

        const std::string list = box.root() + "/a list.zvl";
        writeBytes(list, "/music/a.mp3\r\n");
        ASSERT_EQ(box.run({"gio", "open", list}).exitCode, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stdfs::exists(record()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(readBytes(record()), (c.throughLink ? link : exe) + "\n1\n" + list + "\n");
    }
}

TEST_F(XdgClassStoreTest, RegistersAgainWhenTheExecutableMovedOrTheTypeWasTaken) {
    const std::string first = makeExe("old place");
    const std::string moved = makeExe("new place");
    ASSERT_EQ(startWith(first), "registered");
    EXPECT_EQ(startWith(moved), "registered");
    EXPECT_EQ(command(""), moved);
    EXPECT_EQ(startWith(moved), "unchanged");

    // A program installed system-wide takes the type in the user's list.
    writeBytes(box.sysData() + "/applications/other.desktop",
               "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true --open %U\n"
               "MimeType=application/x-zuvo-list;\n");
    writeBytes(box.config() + "/mimeapps.list",
               "[Default Applications]\napplication/x-zuvo-list=other.desktop;\n");
    EXPECT_EQ(command("/a.zvl"), "/bin/true --open \"/a.zvl\"");
    EXPECT_EQ(startWith(moved), "registered");
    EXPECT_EQ(command(""), moved);
}

TEST_F(XdgClassStoreTest, AnAssociationMadeSystemWideIsSeen) {
    const std::string exe = makeExe("usr/bin");
    writeBytes(box.sysData() + "/mime/packages/zuvo.xml",
               "<?xml version=\"1.0\"?>\n<mime-info "
               "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "<mime-type type=\"application/x-zuvo-list\"><glob pattern=\"*.zvl\"/>"
               "</mime-type></mime-info>\n");
    ASSERT_EQ(box.run({"update-mime-database", box.sysData() + "/mime"}).exitCode, 0);
    writeBytes(box.sysData() + "/applications/zuvo.desktop",
               "[Desktop Entry]\nType=Application\nName=Zuvo\nExec=" + exe +
                   " %f\nMimeType=application/x-zuvo-list;\n");
    writeBytes(box.sysConfig() + "/mimeapps.list",
               "[Default Applications]\napplication/x-zuvo-list=zuvo.desktop;\n");

    EXPECT_EQ(startWith(exe), "unchanged");
    EXPECT_TRUE(box.snapshot().empty());
}

// Lays out, under the sandbox's system folders, what an install puts there:
// the build's desktop entry and the MIME package.
void installSystemWide(const XdgSandbox& box) {
    writeBytes(box.sysData() + "/applications/zuvo.desktop",
               readBytes(std::string(ZUVO_BINARY_DIR) + "/src/share/applications/zuvo.desktop"));
    writeBytes(box.sysData() + "/mime/packages/zuvo.xml",
               readBytes(std::string(ZUVO_SOURCE_DIR) + "/resources/zuvo.xml"));
    ASSERT_EQ(box.run({"update-mime-database", box.sysData() + "/mime"}).exitCode, 0);
    ASSERT_EQ(box.run({"update-desktop-database", box.sysData() + "/applications"}).exitCode, 0);
}

// Every key of every group of a desktop entry, translations included.
std::map<std::string, std::string> entryKeys(const std::string& path) {
    std::map<std::string, std::string> keys;
    GKeyFile* file = g_key_file_new();
    if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) {
        gchar** groups = g_key_file_get_groups(file, nullptr);
        for (gchar** g = groups; *g; ++g) {
            gchar** names = g_key_file_get_keys(file, *g, nullptr, nullptr);
            for (gchar** k = names; *k; ++k) {
                gchar* v = g_key_file_get_value(file, *g, *k, nullptr);
                keys[std::string(*g) + "/" + *k] = v ? v : "";
                g_free(v);
            }
            g_strfreev(names);
        }
        g_strfreev(groups);
    }
    g_key_file_free(file);
    return keys;
}

TEST_F(XdgClassStoreTest, AnInstalledZuvoFoundOnThePathWritesNothing) {
    installSystemWide(box);
    const std::string exe = makeExe("usr/bin");
    // Found directly, or through a linked folder (/bin on a merged /usr).
    stdfs::create_directory_symlink("usr/bin", box.root() + "/bin");
    for (const std::string& folder : {box.root() + "/usr/bin", box.root() + "/bin"}) {
        box.setEnv("PATH", folder + ":/usr/bin:/bin");
        EXPECT_EQ(command(""), exe) << folder;
        EXPECT_EQ(startWith(exe), "unchanged") << folder;
        EXPECT_TRUE(box.snapshot().empty()) << folder;
    }
    // Another zuvo first on the path is what the entry runs: this one registers.
    makeExe("usr/local/bin");
    box.setEnv("PATH", box.root() + "/usr/local/bin:" + box.root() + "/usr/bin:/usr/bin:/bin");
    EXPECT_EQ(startWith(exe), "registered");
    EXPECT_EQ(command(""), exe);
}

TEST_F(XdgClassStoreTest, AnEntryWrittenBesideTheInstalledOneSaysAllItSaysWithItsOwnExec) {
    installSystemWide(box);
    const std::string installed = box.sysData() + "/applications/zuvo.desktop";
    // A portable copy elsewhere, with the installed one not on the path.
    const std::string exe = makeExe("portable copy");
    ASSERT_EQ(startWith(exe), "registered");

    auto expected = entryKeys(installed);
    ASSERT_GT(expected.size(), 8u);
    auto written = entryKeys(desktopEntry());
    EXPECT_EQ(written["Desktop Entry/Exec"], "\"" + exe + "\" %f");
    // Each action runs this executable too, a path with a space quoted.
    EXPECT_EQ(written["Desktop Action Enqueue/Exec"], "\"" + exe + "\" --enqueue %U");
    for (const char* key : {"Desktop Entry/Exec", "Desktop Action Enqueue/Exec"}) {
        expected.erase(key);
        written.erase(key);
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(box.run({"desktop-file-validate", desktopEntry()}).out, "");
    EXPECT_EQ(command("/l/a.zvl"), exe + " \"/l/a.zvl\"");
}

TEST_F(XdgClassStoreTest, GetOpenCommandReadsTheInstalledEntry) {
    const std::string exe = makeExe("My Programs");
    ASSERT_EQ(startWith(exe), "registered");
    const struct {
        std::string exec, file, expected;
    } cases[] = {
        {"\"" + exe + "\" %f", "", exe},
        {"\"" + exe + "\" %f", "/l/a.zvl", exe + " \"/l/a.zvl\""},
        {"\"" + exe + "\" %U", "/l/a.zvl", exe + " \"/l/a.zvl\""},
        {"\"" + exe + "\"", "/l/a.zvl", exe + " /l/a.zvl"},
        {"\"" + exe + "\" --enqueue %F", "", exe + " --enqueue"},
        {"\"" + exe + "\" %f", "/l/b c.zvl", exe + " \"/l/b c.zvl\""},
    };
    for (const auto& c : cases) {
        writeBytes(desktopEntry(), "[Desktop Entry]\nType=Application\nName=Zuvo\nExec=" + c.exec +
                                       "\nMimeType=application/x-zuvo-list;\n");
        EXPECT_EQ(command(c.file), c.expected) << c.exec;
    }
    // An entry whose program is gone is no association.
    stdfs::remove(exe);
    EXPECT_EQ(command(""), "");
}

TEST_F(XdgClassStoreTest, ARegistrationThatCannotWriteReportsFailure) {
    const std::string exe = makeExe("opt");
    const struct {
        const char* name;
        std::function<void()> block;
        // With only mimeapps.list unwritable the desktop still resolves the
        // type to the new entry (its MimeType=), so the next start finds
        // its own command; otherwise it fails again.
        const char* nextStart;
    } cases[] = {
        {"config folder is a file",
         [&] {
             stdfs::remove_all(box.config());
             writeBytes(box.config(), "");
         },
         "unchanged"},
        {"mimeapps.list is a folder",
         [&] { stdfs::create_directories(box.config() + "/mimeapps.list"); }, "unchanged"},
        {"applications folder is a file", [&] { writeBytes(box.data() + "/applications", ""); },
         "failed: 関連付けに失敗しました。"},
        {"mime folder is a file", [&] { writeBytes(box.data() + "/mime", ""); },
         "failed: 関連付けに失敗しました。"},
    };
    for (const auto& c : cases) {
        stdfs::remove_all(box.data());
        stdfs::remove_all(box.config());
        stdfs::create_directories(box.data());
        stdfs::create_directories(box.config());
        c.block();
        EXPECT_EQ(startWith(exe), "failed: 関連付けに失敗しました。") << c.name;
        EXPECT_EQ(startWith(exe), c.nextStart) << c.name;
    }
}

TEST_F(XdgClassStoreTest, AReadOnlyConfigFolderReportsFailure) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the blocked-path cases cover this";
    stdfs::permissions(box.config(), stdfs::perms::owner_read | stdfs::perms::owner_exec);
    EXPECT_EQ(startWith(makeExe("opt")), "failed: 関連付けに失敗しました。");
}

TEST_F(XdgClassStoreTest, RefusesKeysAndValuesItCannotStoreSafely) {
    const struct {
        std::string key, data;
    } cases[] = {
        {".zvl", "../../evil"},
        {".zvl", ""},
        {".z*l", "Zuvo"},
        {"..\\x", "y"},
        {"Zuvo\\Other", "x"},
        {"Zuvo\\DefaultIcon", "/x,7"},
        {"Zuvo\\DefaultIcon", "/x"},
        {"Zuvo\\Shell\\open\\command", ""},
        {"../Zuvo\\Shell\\open\\command", "/bin/x \"%1\""},
    };
    for (const auto& c : cases) {
        const auto r = box.start("write", {"ZUVO_XDG_KEY=" + c.key, "ZUVO_XDG_DATA=" + c.data});
        EXPECT_EQ(r.out, "refused") << c.key << " = " << c.data;
    }
    EXPECT_TRUE(box.snapshot().empty());
}

// The desktop's cache tools take a while (most of a first start): the
// registration does not wait for them, and they are complete when the
// store's process ends.
TEST_F(XdgClassStoreTest, TheCacheToolsRunAfterTheRegistrationAndEndBeforeTheProcess) {
    useToolsThatWaitForGo();
    const std::string exe = makeExe("opt");
    const auto r =
        box.start("start-then-go", {"ZUVO_XDG_EXE=" + exe, "ZUVO_XDG_GO=" + box.root() + "/go"});
    EXPECT_EQ(r.out, "registered");
    EXPECT_TRUE(stdfs::exists(box.data() + "/mime/mime.cache"));
    EXPECT_TRUE(stdfs::exists(box.data() + "/applications/mimeinfo.cache"));
    EXPECT_EQ(command(""), exe);
}

// The panel's thread starts the refresh: it never waits there for a tool,
// not even for one still at work on the folder that a later write changed.
TEST_F(XdgClassStoreTest, ARefreshAskedAgainWhileAToolRunsComesBackAtOnce) {
    useToolsThatWaitForGo();
    const auto r = box.start("start-then-write-then-go", {"ZUVO_XDG_EXE=" + makeExe("opt"),
                                                          "ZUVO_XDG_GO=" + box.root() + "/go"});
    EXPECT_EQ(r.out, "registered, ok");
    EXPECT_NE(readBytes(box.data() + "/mime/application/x-zuvo-list.xml").find("Zuvo List, again"),
              std::string::npos);
}

// A tool that has ended leaves no zombie behind for the rest of the
// program's run, and a failed one is still told when the refreshes finish.
TEST_F(XdgClassStoreTest, EndedCacheToolsAreReapedAtOnceAndTheirOutcomeKept) {
    const std::string failing = box.root() + "/failing-tools";
    stdfs::create_directories(failing);
    for (const char* name : {"update-mime-database", "update-desktop-database"}) {
        writeBytes(failing + "/" + name, "#!/bin/sh\nexit 1\n");
        stdfs::permissions(failing + "/" + name, stdfs::perms::owner_all);
    }
    const std::string path = std::getenv("PATH");
    const struct {
        std::string path;
        const char* answer;
    } cases[] = {{path, "gone, ok"}, {failing + ":" + path, "gone, tool failed"}};
    for (const auto& c : cases) {
        XdgSandbox fresh;
        fresh.setEnv("PATH", c.path);
        const std::string exe = fresh.root() + "/opt/zuvo";
        test::writeRecorder(exe, fresh.root() + "/record.txt");
        EXPECT_EQ(fresh.start("start-then-idle", {"ZUVO_XDG_EXE=" + exe}).out, c.answer) << c.path;
    }
}

TEST_F(XdgClassStoreTest, MissingCacheToolsAreNoFailure) {
    box.setEnv("PATH", box.root() + "/no-tools");
    EXPECT_EQ(startWith(makeExe("opt")), "registered");
    EXPECT_TRUE(stdfs::exists(desktopEntry()));
    EXPECT_FALSE(stdfs::exists(box.data() + "/mime/mime.cache"));
}

} // namespace
} // namespace zuvo
