/*
 * Runs the association check ahead of its use over a table of starting stores, and compares the
 * outcome from take() with what the fake store recorded. The store is looked at only after take().
 */
#include "shell/core/AssociationCheckAhead.h"
#include "shell/core/mdlRegist.h"

#include "support/FakeClassStore.h"

#include <gtest/gtest.h>

namespace zuvo {
namespace {

using test::FakeClassStore;

const std::string kExe = "/opt/zuvo/zuvo";

// Made ahead, the step leaves the store as the load handler's own would, and
// its outcome says whether there is anything to tell.
TEST(AssociationCheckAhead, ChecksAndRegistersAsTheLoadHandlerDoes) {
    // A store that already names this program counts as a success with nothing registered, so
    // succeeds can be true while registers is false.
    const struct {
        const char* what;
        std::string registered; // "" for none
        bool refused;
        bool registers;
        bool succeeds;
    } cases[] = {
        {"this program", kExe, false, false, true},
        {"nothing", "", false, true, true},
        {"another program", "/usr/bin/other", false, true, true},
        {"refused", "", true, true, false},
    };
    for (const auto& c : cases) {
        FakeClassStore store;
        if (!c.registered.empty())
            registerListFiles(store, c.registered);
        if (c.refused)
            store.refuse(".zvl");
        // Seeding through registerListFiles logs writes of its own, which would pass for the
        // check's.
        store.writes.clear();
        AssociationCheckAhead ahead(store, kExe);
        const AssociationCheckAhead::Outcome outcome = ahead.take();
        EXPECT_EQ(outcome.registered, c.registers) << c.what;
        EXPECT_EQ(outcome.result.succeeded, c.succeeds) << c.what;
        EXPECT_EQ(outcome.result.message, c.succeeds ? "" : kRegistrationFailedText) << c.what;
        EXPECT_EQ(store.writes.empty(), !c.registers) << c.what;
        // The command is looked up through .zvl, the very key that the refused case cannot write.
        if (c.succeeds) {
            EXPECT_EQ(GetOpenCommand(store, "zvl", ""), kExe) << c.what;
        }
    }
}

} // namespace
} // namespace zuvo
