/*
 * Checks the folder dialog by letting a ModalDriver act on it while browse() is blocked in it. The
 * driver must exist before browse() is called, or nobody would close the dialog.
 */
#include "platform/qt/QtFolderBrowser.h"
#include "support/TempDir.h"
#include "support/qt/ModalDriver.h"

#include <QDir>
#include <QFileDialog>
#include <filesystem>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

using test::ModalDriver;

class QtFolderBrowserTest : public ::testing::Test {
protected:
    test::TempDir dir;
    QtFolderBrowser browser;
};

TEST_F(QtFolderBrowserTest, AChosenFolderComesBackAsItsPath) {
    const std::string start = dir.file("lists");
    const std::string chosen = dir.file("新しいフォルダ");
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(chosen);
    QString title, startSeen;
    ModalDriver<QFileDialog> driver([&](QFileDialog* d) {
        title = d->windowTitle();
        startSeen = d->directory().absolutePath();
        d->setDirectory(QString::fromStdString(chosen));
        d->selectFile(QString::fromStdString(chosen));
        // accept() is protected in QFileDialog but public in QDialog, so the call goes through the
        // base and the virtual dispatch does the rest.
        static_cast<QDialog*>(d)->accept(); // runs QFileDialog::accept
    });
    const auto result = browser.browse(nullptr, start);
    // Without a dialog the title and start folder would be empty, so this check comes before
    // theirs.
    ASSERT_TRUE(driver.seen());
    EXPECT_EQ(title, QStringLiteral("ﾌｫﾙﾀﾞを選択してください"));
    EXPECT_EQ(startSeen, QString::fromStdString(start));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, chosen);
}

TEST_F(QtFolderBrowserTest, ACancelGivesNothing) {
    ModalDriver<QFileDialog> driver([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(browser.browse(nullptr, dir.path()), std::nullopt);
    EXPECT_TRUE(driver.seen());
}

} // namespace
} // namespace zuvo
