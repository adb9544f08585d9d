#include "shell/core/ClassStoreReadAhead.h"
#include "shell/core/mdlRegist.h"

#include "support/FakeClassStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace zuvo {
namespace {

using test::FakeClassStore;

const std::string kExe = "/opt/zuvo/zuvo";

// A store as the child finds it: Zuvo is registered there.
std::unique_ptr<ClassStore> registeredStore() {
    auto store = std::make_unique<FakeClassStore>();
    store->put(".zvl", "Zuvo");
    store->put("Zuvo\\Shell\\open\\command", kExe + " \"%1\"");
    return store;
}

void openCommandCheck(ClassStore& s) {
    GetOpenCommand(s, "zvl", "");
}

bool gone(pid_t pid) {
    return ::kill(pid, 0) < 0 && errno == ESRCH;
}

// The program's own store differs from the child's, so every answer tells
// where it came from.
TEST(ClassStoreReadAhead, TheChildsAnswersStandUntilTheFirstWrite) {
    FakeClassStore own;
    own.put("Other", "own");
    const ClassStoreReadAhead::Child child =
        ClassStoreReadAhead::start(registeredStore, openCommandCheck);
    ASSERT_GT(child.pid, 0);
    ClassStoreReadAhead ahead(own, child);

    EXPECT_EQ(GetOpenCommand(ahead, "zvl", ""), kExe);
    EXPECT_TRUE(own.writes.empty());
    EXPECT_TRUE(gone(child.pid)); // reaped once its answers were taken
    // A key the check did not read is the store's own.
    EXPECT_EQ(ahead.readDefault("Other"), "own");

    ASSERT_TRUE(ahead.writeDefault(".zvl", "Else"));
    EXPECT_EQ(own.writes, (std::vector<FakeClassStore::Write>{{".zvl", "Else"}}));
    EXPECT_EQ(ahead.readDefault(".zvl"), "Else");
    EXPECT_EQ(ahead.readDefault("Zuvo\\Shell\\open\\command"), std::nullopt);
}

// A key the child found missing reads as missing, not as the store's.
TEST(ClassStoreReadAhead, AMissingKeyIsAnAnswerToo) {
    FakeClassStore own;
    own.put(".zvl", "Zuvo");
    ClassStoreReadAhead ahead(
        own, ClassStoreReadAhead::start([] { return std::make_unique<FakeClassStore>(); },
                                        openCommandCheck));
    EXPECT_EQ(ahead.readDefault(".zvl"), std::nullopt);
}

// Without a whole answer from the child, the store answers everything.
TEST(ClassStoreReadAhead, AChildThatFailsOrTakesTooLongLeavesTheStoreToAnswer) {
    const struct {
        const char* what;
        std::function<void(ClassStore&)> reads;
    } cases[] = {
        {"throws", [](ClassStore&) { throw std::runtime_error("no store"); }},
        {"dies halfway",
         [](ClassStore& s) {
             openCommandCheck(s);
             ::_exit(3);
         }},
        {"hangs",
         [](ClassStore& s) {
             openCommandCheck(s);
             ::pause();
         }},
    };
    for (const auto& c : cases) {
        FakeClassStore own;
        own.put(".zvl", "Own");
        const ClassStoreReadAhead::Child child =
            ClassStoreReadAhead::start(registeredStore, c.reads);
        ASSERT_GT(child.pid, 0) << c.what;
        {
            ClassStoreReadAhead ahead(own, child, 300);
            EXPECT_EQ(ahead.readDefault(".zvl"), "Own") << c.what;
            EXPECT_TRUE(gone(child.pid)) << c.what;
        }
    }
}

// At the idle priority the child answers as before, and only it runs so.
TEST(ClassStoreReadAhead, AnIdleChildAnswersAndTheProgramKeepsItsPriority) {
    FakeClassStore own;
    const ClassStoreReadAhead::Child child = ClassStoreReadAhead::start(
        [] {
            auto store = registeredStore();
            static_cast<FakeClassStore&>(*store).put("policy",
                                                     std::to_string(::sched_getscheduler(0)));
            return store;
        },
        [](ClassStore& s) {
            openCommandCheck(s);
            s.readDefault("policy");
        },
        ClassStoreReadAhead::Priority::Idle);
    ASSERT_GT(child.pid, 0);
    // Time enough for a child that busy test runners leave little of it.
    ClassStoreReadAhead ahead(own, child, 10000);
    EXPECT_EQ(GetOpenCommand(ahead, "zvl", ""), kExe);
    EXPECT_EQ(ahead.readDefault("policy"), std::to_string(SCHED_IDLE));
    EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
}

// Unasked, the child is ended with the read-ahead.
TEST(ClassStoreReadAhead, AChildNotAskedEndsWithIt) {
    FakeClassStore own;
    const ClassStoreReadAhead::Child child =
        ClassStoreReadAhead::start(registeredStore, [](ClassStore&) { ::pause(); });
    ASSERT_GT(child.pid, 0);
    { ClassStoreReadAhead ahead(own, child); }
    EXPECT_TRUE(gone(child.pid));
}

// The child holds nothing the program had open, such as the instance's lock
// and socket: here a pipe, whose far end sees its last writer go once the
// program closes its own copy.
TEST(ClassStoreReadAhead, TheChildHoldsNoneOfTheProgramsFiles) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    FakeClassStore own;
    const ClassStoreReadAhead::Child child =
        ClassStoreReadAhead::start(registeredStore, [](ClassStore&) { ::pause(); });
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
