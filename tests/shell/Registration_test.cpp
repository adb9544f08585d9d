/*
 * Checks what registration writes and what it tells the user, with a fake class store and a fake
 * message box in place of the real ones. runRegistration writes unconditionally, while
 * checkAssociation first compares the registered command with the executable it is given. Both
 * stay silent unless a write fails.
 */
#include "shell/Registration.h"

#include "shell/core/mdlRegist.h"
#include "support/FakeClassStore.h"
#include "support/TempDir.h"
#include "support/qt/FakeMessageBox.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

using test::FakeClassStore;
using test::FakeMessageBox;
using test::TempDir;

const std::string kExe = "/opt/zuvo/zuvo";

TEST(RunRegistration, SucceedsSilently) {
    FakeClassStore store;
    FakeMessageBox box;
    runRegistration(store, box, nullptr, kExe);
    EXPECT_EQ(store.writes.size(), 4u);
    EXPECT_TRUE(box.calls.empty());
    // Asked without a file, the look-up drops the quoted placeholder, so the bare path comes back.
    EXPECT_EQ(GetOpenCommand(store, "zvl", ""), kExe);
}

TEST(RunRegistration, FailureShowsTheMessageOnceWithOk) {
    FakeClassStore store;
    store.refuse("Zuvo\\Shell\\open\\command");
    FakeMessageBox box;
    QWidget panel;
    runRegistration(store, box, &panel, kExe);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.last().text, QString::fromUtf8("関連付けに失敗しました。"));
    EXPECT_EQ(box.last().title, "Zuvo");
    EXPECT_EQ(box.last().buttons, MessageBox::Buttons::Ok);
    EXPECT_EQ(box.last().parent, &panel);
    // The refused write is counted too: the fake records attempts, not successes.
    EXPECT_EQ(store.writes.size(), 4u);
}

TEST(CheckAssociation, RegistersOnlyWhenTheCommandIsNotThisExecutable) {
    FakeClassStore store;
    FakeMessageBox box;
    TempDir dir;
    const std::string mark = dir.file("mark");
    checkAssociation(store, box, nullptr, kExe, mark);
    EXPECT_EQ(store.writes.size(), 4u);

    // This empties only the log; the entries stay, and the next check finds its own command among
    // them.
    store.writes.clear();
    checkAssociation(store, box, nullptr, kExe, mark);
    EXPECT_TRUE(store.writes.empty());

    // The store still names kExe, so a start from another path must write all four entries again.
    checkAssociation(store, box, nullptr, "/elsewhere/zuvo", mark);
    EXPECT_EQ(store.writes.size(), 4u);
    EXPECT_EQ(GetOpenCommand(store, "zvl", ""), "/elsewhere/zuvo");
    EXPECT_TRUE(box.calls.empty());
}

// Only a mark that was written keeps a failure from being told again.
TEST(CheckAssociation, AFailedRegistrationIsShownAtEveryStartWhereItsMarkCannotBeWritten) {
    FakeClassStore store;
    store.refuse(".zvl");
    FakeMessageBox box;
    const std::string unwritable = "/dev/null/mark";
    checkAssociation(store, box, nullptr, kExe, unwritable);
    checkAssociation(store, box, nullptr, kExe, unwritable);
    EXPECT_EQ(box.calls.size(), 2u);
}

} // namespace
} // namespace zuvo
