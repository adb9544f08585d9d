#include "shell/core/ClassStoreReadAhead.h"
#include "shell/core/mdlRegist.h"

#include "support/FakeClassStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace zuvo {
namespace {

using test::FakeClassStore;

const std::string kExe = "/opt/zuvo/zuvo";
const char* const kHelperCase = "ZUVO_READ_AHEAD_CASE";

// A store as the helper finds it: Zuvo is registered there.
FakeClassStore registeredStore() {
    FakeClassStore store;
    store.put(".zvl", "Zuvo");
    store.put("Zuvo\\Shell\\open\\command", kExe + " \"%1\"");
    return store;
}

void openCommandCheck(ClassStore& s) {
    GetOpenCommand(s, "zvl", "");
}

// This test program is the helper too: started with a case named in its
// environment, it answers as that case asks and ends before main.
int helperMain(const std::string& what) {
    FakeClassStore store = what == "empty" ? FakeClassStore() : registeredStore();
    std::function<void(ClassStore&)> reads = openCommandCheck;
    if (what == "throws")
        reads = [](ClassStore&) { throw std::runtime_error("no store"); };
    else if (what == "dies halfway")
        reads = [](ClassStore& s) {
            openCommandCheck(s);
            ::_exit(3);
        };
    else if (what == "hangs")
        reads = [](ClassStore& s) {
            openCommandCheck(s);
            ::pause();
        };
    else if (what == "waits")
        reads = [](ClassStore&) { ::pause(); };
    else if (what == "policy")
        reads = [&store](ClassStore& s) {
            openCommandCheck(s);
            // The program sets the policy once the helper runs: a helper that
            // got here first waits for it, for a while.
            for (int i = 0; i < 10000 && ::sched_getscheduler(0) != SCHED_IDLE; ++i)
                ::usleep(1000);
            store.put("policy", std::to_string(::sched_getscheduler(0)));
            s.readDefault("policy");
        };
    return ClassStoreReadAhead::answer(store, reads, STDOUT_FILENO);
}

[[maybe_unused]] const bool g_helper = [] {
    if (const char* what = std::getenv(kHelperCase))
        std::_Exit(helperMain(what));
    return false;
}();

std::string self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Starts this program as the helper of the case, from the first of programs
// that can run (this program when none is given).
ClassStoreReadAhead::Child
spawnHelper(const char* what, std::vector<std::string> programs = {},
            ClassStoreReadAhead::Priority priority = ClassStoreReadAhead::Priority::Usual) {
    if (programs.empty())
        programs = {self()};
    ::setenv(kHelperCase, what, 1);
    const ClassStoreReadAhead::Child child = ClassStoreReadAhead::spawn(programs, priority);
    ::unsetenv(kHelperCase);
    return child;
}

bool gone(pid_t pid) {
    return ::kill(pid, 0) < 0 && errno == ESRCH;
}

// The program's own store differs from the helper's, so every answer tells
// where it came from. The helper is the first of the programs that runs.
TEST(ClassStoreReadAhead, TheHelpersAnswersStandUntilTheFirstWrite) {
    FakeClassStore own;
    own.put("Other", "own");
    const ClassStoreReadAhead::Child child = spawnHelper(
        "registered", {"/nonexistent/zuvo-association", "/etc/hostname", self(), "/bin/false"});
    ASSERT_GT(child.pid, 0);
    {
        ClassStoreReadAhead ahead(own, child);

        EXPECT_EQ(GetOpenCommand(ahead, "zvl", ""), kExe);
        EXPECT_TRUE(own.writes.empty());
        // A key the check did not read is the store's own.
        EXPECT_EQ(ahead.readDefault("Other"), "own");

        ASSERT_TRUE(ahead.writeDefault(".zvl", "Else"));
        EXPECT_EQ(own.writes, (std::vector<FakeClassStore::Write>{{".zvl", "Else"}}));
        EXPECT_EQ(ahead.readDefault(".zvl"), "Else");
        EXPECT_EQ(ahead.readDefault("Zuvo\\Shell\\open\\command"), std::nullopt);
    }
    EXPECT_TRUE(gone(child.pid)); // reaped by the end of the read-ahead
}

// A key the helper found missing reads as missing, not as the store's.
TEST(ClassStoreReadAhead, AMissingKeyIsAnAnswerToo) {
    FakeClassStore own;
    own.put(".zvl", "Zuvo");
    ClassStoreReadAhead ahead(own, spawnHelper("empty"));
    EXPECT_EQ(ahead.readDefault(".zvl"), std::nullopt);
}

// Without a whole answer from the helper, the store answers everything.
TEST(ClassStoreReadAhead, AHelperThatIsMissingFailsOrTakesTooLongLeavesTheStoreToAnswer) {
    const struct {
        const char* what;
        std::vector<std::string> programs;
    } cases[] = {
        {"throws", {}},
        {"dies halfway", {}},
        {"hangs", {}},
        {"registered", {"/nonexistent/zuvo-association", "/etc/hostname"}},
    };
    for (const auto& c : cases) {
        FakeClassStore own;
        own.put(".zvl", "Own");
        const ClassStoreReadAhead::Child child = spawnHelper(c.what, c.programs);
        EXPECT_EQ(child.pid > 0, c.programs.empty()) << c.what;
        {
            ClassStoreReadAhead ahead(own, child, 300);
            EXPECT_EQ(ahead.readDefault(".zvl"), "Own") << c.what;
        }
        if (child.pid > 0) {
            EXPECT_TRUE(gone(child.pid)) << c.what;
        }
    }
}

// At the idle priority the helper answers as before, and only it runs so.
TEST(ClassStoreReadAhead, AnIdleHelperAnswersAndTheProgramKeepsItsPriority) {
    FakeClassStore own;
    const ClassStoreReadAhead::Child child =
        spawnHelper("policy", {}, ClassStoreReadAhead::Priority::Idle);
    ASSERT_GT(child.pid, 0);
    // Time enough for a helper that busy test runners leave little of it.
    ClassStoreReadAhead ahead(own, child, 10000);
    EXPECT_EQ(GetOpenCommand(ahead, "zvl", ""), kExe);
    EXPECT_EQ(ahead.readDefault("policy"), std::to_string(SCHED_IDLE));
    EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
}

// Unasked, the helper is ended with the read-ahead.
TEST(ClassStoreReadAhead, AHelperNotAskedEndsWithIt) {
    FakeClassStore own;
    const ClassStoreReadAhead::Child child = spawnHelper("waits");
    ASSERT_GT(child.pid, 0);
    { ClassStoreReadAhead ahead(own, child); }
    EXPECT_TRUE(gone(child.pid));
}

// The helper holds nothing the program had open, such as the instance's
// lock and socket, even what is not closed on exec: here a pipe, whose far
// end sees its last writer go once the program closes its own copy.
TEST(ClassStoreReadAhead, TheHelperHoldsNoneOfTheProgramsFiles) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    FakeClassStore own;
    const ClassStoreReadAhead::Child child = spawnHelper("waits");
    ASSERT_GT(child.pid, 0);
    ClassStoreReadAhead ahead(own, child);
    ::close(gate[1]);
    pollfd hangUp{gate[0], POLLIN, 0};
    EXPECT_EQ(::poll(&hangUp, 1, 10000), 1);
    EXPECT_TRUE(hangUp.revents & POLLHUP);
    ::close(gate[0]);
}

} // namespace
} // namespace zuvo
