/*
 * Checks the file association code against a fake class store: single default values, the four
 * entries that tie an extension to a command, the look-up back to that command, and the start-up
 * check. The entries form a chain, in which the extension names an identifier and the command lies
 * below that identifier. GetOpenCommand follows this chain, and the start-up check must recognise
 * the executable that registerListFiles wrote into it. The fake's log keeps the order of the
 * writes, refused ones included, so the tests can compare whole sequences.
 */
#include "shell/core/mdlReg.h"
#include "shell/core/mdlRegist.h"

#include "support/FakeClassStore.h"

#include <gtest/gtest.h>

namespace zuvo {
namespace {

using test::FakeClassStore;
using namespace std::string_literals;

const std::string kExe = "/opt/zuvo/zuvo";

// The expected log for one executable, in order. For /opt/zuvo/zuvo the icon entry is
// /opt/zuvo/zuvo,1 and the command is the unquoted path, a space and "%1" in quotes.
std::vector<FakeClassStore::Write> zuvoWrites(const std::string& exe) {
    return {{".zvl", "Zuvo"},
            {"Zuvo", "Zuvo List"},
            {"Zuvo\\DefaultIcon", exe + ",1"},
            {"Zuvo\\Shell\\open\\command", exe + " \"%1\""}};
}

TEST(mdlReg, OnlyDefaultValuesAreKept) {
    FakeClassStore store;
    EXPECT_TRUE(RegSetString(store, "a\\b", "", "x"));
    // Keys match without regard to letter case, so what was set under a\b is found under A\B.
    EXPECT_EQ(RegGetString(store, "A\\B", ""), "x");
    EXPECT_FALSE(RegSetString(store, "a\\b", "named", "y"));
    // A named value reads as empty rather than falling back to the key's default, which is x here.
    EXPECT_EQ(RegGetString(store, "a\\b", "named"), "");
    EXPECT_EQ(RegGetString(store, "missing", ""), "");
    store.refuse("locked");
    EXPECT_FALSE(RegSetString(store, "locked", "", "z"));
}

TEST(AssociateExt, WritesTheFourEntriesInOrder) {
    // With or without its dot, the extension must end up as the same key, .zvl.
    for (const std::string ext : {"zvl", ".zvl"}) {
        FakeClassStore store;
        EXPECT_TRUE(AssociateExt(store, ext, "Zuvo", "Zuvo List", kExe, 1, kExe)) << ext;
        EXPECT_EQ(store.writes, zuvoWrites(kExe)) << ext;
    }
}

TEST(AssociateExt, AttemptsEveryWriteAndReportsAnyFailure) {
    for (const std::string refused :
         {".zvl", "Zuvo", "zuvo\\defaulticon", "ZUVO\\SHELL\\OPEN\\COMMAND"}) {
        FakeClassStore store;
        store.refuse(refused);
        EXPECT_FALSE(AssociateExt(store, "zvl", "Zuvo", "Zuvo List", kExe, 1, kExe)) << refused;
        // The whole list is expected even when the first write is refused: a failure must not cut
        // the sequence short.
        EXPECT_EQ(store.writes, zuvoWrites(kExe)) << refused;
    }
}

TEST(GetOpenCommand, AnswersTheCommandForAFile) {
    struct Case {
        const char* name;
        std::string progId;  // default value of ".zvl"; empty: no key
        std::string command; // default value of progId\shell\open\command; empty: no key
        std::string extension;
        std::string file;
        std::string expected;
    };
    const std::string exe = "C:\\Tools\\Zuvo\\Zuvo.exe";
    const std::string spaced = "/home/u/My Programs/zuvo";
    // The file replaces the first %1, or is appended after a space if there is none. The result is
    // then cut at the first pair of adjacent quotes and loses its trailing spaces, but not tabs.
    // Without a file, /bin/p "%1" becomes /bin/p "" and then /bin/p; with the file f it stays
    // /bin/p "f". A command that has an empty pair of its own is cut there even when a file is
    // given.
    const Case cases[] = {
        {"own registration, no file", "Zuvo", exe + " \"%1\"", "zvl", "", exe},
        {"own registration, a file", "Zuvo", exe + " \"%1\"", "zvl", "D:\\a.zvl",
         exe + " \"D:\\a.zvl\""},
        {"extension with its dot", "Zuvo", exe + " \"%1\"", ".zvl", "", exe},
        {"path with spaces", "Zuvo", spaced + " \"%1\"", "zvl", "", spaced},
        {"command without %1", "Zuvo", "/usr/bin/other --open", "zvl", "/x/a.zvl",
         "/usr/bin/other --open /x/a.zvl"},
        {"command without %1, no file", "Zuvo", "/usr/bin/other  ", "zvl", "", "/usr/bin/other"},
        {"only the first %1 is replaced", "Zuvo", "/bin/p %1 %1", "zvl", "f", "/bin/p f %1"},
        {"cut at the first pair of quotes", "Zuvo", "/bin/p \"\" -x \"%1\"", "zvl", "f", "/bin/p"},
        {"trailing tabs stay", "Zuvo", "/bin/p\t \"%1\"", "zvl", "", "/bin/p\t"},
        {"no association", "", "", "zvl", "", ""},
        {"identifier without a command", "Zuvo", "", "zvl", "/x/a.zvl", ""},
        {"identifier cut at a NUL", "Zuvo\0Other"s, exe + " \"%1\"", "zvl", "", exe},
        {"identifier that is only a NUL", "\0Zuvo"s, exe + " \"%1\"", "zvl", "", ""},
    };
    for (const Case& c : cases) {
        FakeClassStore store;
        if (!c.progId.empty())
            store.put(".zvl", c.progId);
        // The key is Zuvo whatever progId holds, so the identifier with Other behind its NUL finds
        // this command, while the one that starts with a NUL counts as empty and finds none.
        if (!c.command.empty())
            store.put("Zuvo\\Shell\\open\\command", c.command);
        // A value behind the NUL must not be what is read.
        store.put("Zuvo\0Other\\shell\\open\\command"s, "/wrong \"%1\"");
        EXPECT_EQ(GetOpenCommand(store, c.extension, c.file), c.expected) << c.name;
    }
}

TEST(StartupCheck, FirstStartRegistersSecondStartWritesNothing) {
    FakeClassStore store;
    ASSERT_TRUE(associationNeedsRegistration(store, kExe));
    const RegistrationResult r = registerListFiles(store, kExe);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(store.writes, zuvoWrites(kExe));

    // Only the log is emptied; the registration itself must remain for the second check to find.
    store.writes.clear();
    EXPECT_FALSE(associationNeedsRegistration(store, kExe));
    EXPECT_TRUE(store.writes.empty());
}

TEST(StartupCheck, RegistersAgainWhenTheCommandIsNotExactlyThisExecutable) {
    struct Case {
        const char* name;
        std::string registeredExe;
        std::string exe;
    };
    // Unlike keys, the command is compared exactly, so a difference in letter case alone calls for
    // a new registration.
    const Case cases[] = {
        {"executable moved", "/old/place/zuvo", "/new/place/zuvo"},
        {"another program", "/usr/bin/other", "/opt/zuvo/zuvo"},
        {"differs only in letter case", "/opt/Zuvo/zuvo", "/opt/zuvo/zuvo"},
    };
    for (const Case& c : cases) {
        FakeClassStore store;
        ASSERT_TRUE(registerListFiles(store, c.registeredExe).succeeded);
        ASSERT_TRUE(associationNeedsRegistration(store, c.exe)) << c.name;
        store.writes.clear();
        EXPECT_TRUE(registerListFiles(store, c.exe).succeeded);
        // All four entries are written again, even the first two, which do not depend on the
        // executable.
        EXPECT_EQ(store.writes, zuvoWrites(c.exe)) << c.name;
        EXPECT_FALSE(associationNeedsRegistration(store, c.exe)) << c.name;
    }
}

TEST(StartupCheck, ExecutablePathWithSpacesIsRegisteredUnquotedAndRecognised) {
    FakeClassStore store;
    const std::string exe = "/home/u/My Programs/Zuvo Player/zuvo";
    ASSERT_TRUE(registerListFiles(store, exe).succeeded);
    EXPECT_EQ(RegGetString(store, "zuvo\\shell\\open\\command", ""), exe + " \"%1\"");
    // The path is recognised because the command is cut at the quotes, not at its first space,
    // which would leave /home/u/My.
    EXPECT_FALSE(associationNeedsRegistration(store, exe));
}

TEST(RegisterListFiles, FailureKeepsTheWritesThatSucceededAndGivesTheMessage) {
    FakeClassStore store;
    // This is the third of the four writes, so there are entries both before and after the failure
    // to look for.
    store.refuse("Zuvo\\DefaultIcon");
    const RegistrationResult r = registerListFiles(store, kExe);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.message, "関連付けに失敗しました。");
    EXPECT_EQ(RegGetString(store, ".zvl", ""), "Zuvo");
    // The command is written after the refused icon, so finding it shows that registration went on
    // and took nothing back.
    EXPECT_EQ(GetOpenCommand(store, "zvl", ""), kExe);
}

} // namespace
} // namespace zuvo
