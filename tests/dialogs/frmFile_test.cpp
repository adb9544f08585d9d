/*
 * Checks the dialog that asks for a list file name and saves the playlist under it. open() shows a
 * dialog on the fixture's state, confirm() types a name and presses the button, and the checks
 * look at the message box calls, the dialog's visibility and result, the state and the files on
 * disk. Message box and folder browser are fakes that record their calls, and the browser's
 * answers are set in advance. A refused name or failed save must leave the dialog open with its
 * text and the current list name untouched, while a save closes it and updates sLastList.
 */
#include "dialogs/frmFile.h"

#include "app/AppState.h"
#include "support/AppFixture.h"
#include "support/FileSizeLimit.h"
#include "support/qt/FakeFolderBrowser.h"
#include "support/qt/FakeMessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>

namespace zuvo::test {
namespace {

namespace sfs = std::filesystem;

const QString kEmpty = QStringLiteral("ファイル名を入力してください。");
const QString kFolder = QStringLiteral("フォルダ指定はできません。");
const QString kExtension = QStringLiteral("拡張子は、zvlとしてください。");

// Tests keep their dialogs in local variables, so a dialog is gone before the state, box and
// browser it was given.
class FrmFileTest : public AppFixture {
protected:
    FrmFileTest() {
        // The folder is only named, not created. Tests can therefore take its absence as proof
        // that nothing was saved, and a first save has to create it.
        state->sListFolder = dir.file("lists");
        state->files().Add("/music/song.mp3");
    }

    // Uses show(), not exec(), so control returns to the test at once. In "dialog = open()" the
    // new dialog is already shown when the old one is destroyed.
    std::unique_ptr<frmFile> open() {
        auto dialog = std::make_unique<frmFile>(*state, box, browser, nullptr);
        dialog->show();
        return dialog;
    }
    // Types name and presses "決定".
    void confirm(frmFile& dialog, const QString& name) {
        dialog.txtFile()->setText(name);
        // click() runs the connected code before it returns, so the outcome can be checked on the
        // next line.
        dialog.cmdOK()->click();
    }
    // A folder of the same name does not count as a saved list.
    bool saved(const std::string& folder, const std::string& name) const {
        return sfs::is_regular_file(folder + "/" + name);
    }

    FakeMessageBox box;
    FakeFolderBrowser browser;
};

TEST_F(FrmFileTest, ProposesTheCurrentListOrANameFromTheFirstEntry) {
    struct Case {
        std::vector<std::string> entries;
        std::string lastList;
        QString proposed;
    };
    // An empty playlist proposes nothing, and otherwise the current list name wins. Without one,
    // the first entry loses its folder, is kept up to and including its last dot, and gets "zvl"
    // appended: "clip.final.avi" gives "clip.final." and so "clip.final.zvl". With no dot in the
    // name nothing is kept, so "README" gives just "zvl"; the dot in the folder "v1.2" does not
    // count.
    const Case cases[] = {
        {{}, "kept.zvl", ""},
        {{"/music/song.mp3"}, "kept.zvl", "kept.zvl"},
        {{"/music/song.mp3", "/music/other.ogg"}, "", "song.zvl"},
        {{"/video/clip.final.avi"}, "", "clip.final.zvl"},
        {{"/music/README"}, "", "zvl"},
        {{"/music/v1.2/README"}, "", "zvl"},
        {{"/x/.avi"}, "", ".zvl"},
        {{"relative.wav"}, "", "relative.zvl"},
        {{"/music/"}, "", "zvl"},
    };
    for (const Case& c : cases) {
        state->files().Clear();
        for (const std::string& e : c.entries)
            state->files().Add(e);
        state->sLastList = c.lastList;
        auto dialog = open();
        EXPECT_EQ(dialog->txtFile()->text(), c.proposed) << c.entries.size() << " " << c.lastList;
        EXPECT_EQ(dialog->focusWidget(), dialog->txtFile());
    }
}

TEST_F(FrmFileTest, LayoutCaptionsAndFocusOrder) {
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("リストファイル保存"));
    EXPECT_EQ(dialog->size(), QSize(297, 68));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_TRUE(dialog->windowFlags() & Qt::Tool);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog->txtFile()->geometry(), QRect(62, 16, 213, 19));
    EXPECT_EQ(dialog->cmdChangeFolder()->text(), QStringLiteral("フォルダ変更"));
    EXPECT_EQ(dialog->cmdChangeFolder()->geometry(), QRect(22, 44, 83, 21));
    EXPECT_EQ(dialog->cmdOK()->text(), QStringLiteral("決定"));
    EXPECT_EQ(dialog->cmdOK()->geometry(), QRect(116, 44, 83, 21));
    EXPECT_EQ(dialog->cmdCancel()->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(dialog->cmdCancel()->geometry(), QRect(208, 44, 83, 21));
    // Not the default button, although Enter in the text box saves.
    EXPECT_FALSE(dialog->cmdOK()->isDefault());
    EXPECT_FALSE(dialog->txtFile()->acceptDrops());

    std::vector<QWidget*> order;
    QWidget* w = dialog->txtFile();
    // Walks the tab order from the text box. The chain is a ring through all widgets of the
    // window, also those that take no focus, which the inner loop skips. The folder button comes
    // last although it stands leftmost.
    for (int i = 0; i < 4; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        order.push_back(w);
    }
    EXPECT_EQ(order, (std::vector<QWidget*>{dialog->txtFile(), dialog->cmdOK(), dialog->cmdCancel(),
                                            dialog->cmdChangeFolder()}));
}

TEST_F(FrmFileTest, RefusedNamesShowTheirMessageAndKeepTheDialogOpen) {
    struct Case {
        QString text;
        QString message;
    };
    // A slash or backslash is refused before the extension is looked at, so "/tmp/a.zvl" gets the
    // folder message despite its good ending. The extension needs its dot and lower case: "zvl"
    // and "list.ZVL" are refused here, while a start accepts party.ZVL as an argument.
    const Case cases[] = {
        {"", kEmpty},
        {"   ", kEmpty},
        {"C:\\lists\\a.zvl", kFolder},
        {"a/b.zvl", kFolder},
        {"/tmp/a.zvl", kFolder},
        {"\\", kFolder},
        {"list.ZVL", kExtension},
        {"list.zvl.txt", kExtension},
        {"zvl", kExtension},
        {"a.zv", kExtension},
    };
    state->sLastList = "current.zvl";
    for (const Case& c : cases) {
        box.calls.clear();
        auto dialog = open();
        confirm(*dialog, c.text);
        // Stops the test if there was no message, since last() below needs one.
        ASSERT_EQ(box.calls.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(box.last().text, c.message) << c.text.toStdString();
        EXPECT_EQ(box.last().title, QStringLiteral("Zuvo"));
        EXPECT_EQ(box.last().buttons, MessageBox::Buttons::Ok);
        EXPECT_EQ(box.last().parent, dialog.get());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->txtFile()->text(), c.text);
        EXPECT_EQ(state->sLastList, "current.zvl");
    }
    // The refusals come before anything touches the disk, so not even the list folder has been
    // created.
    EXPECT_FALSE(sfs::exists(state->sListFolder));
}

TEST_F(FrmFileTest, AcceptedNamesAreSavedWithoutSurroundingSpaces) {
    struct Case {
        QString text;
        std::string file;
    };
    // ".zvl" alone is enough of a name, unlike "zvl" without the dot.
    const Case cases[] = {{"mine.zvl", "mine.zvl"},
                          {".zvl", ".zvl"},
                          {"  spaced.zvl  ", "spaced.zvl"},
                          {"日本語.zvl", "日本語.zvl"}};
    for (const Case& c : cases) {
        box.calls.clear();
        auto dialog = open();
        confirm(*dialog, c.text);
        EXPECT_TRUE(box.calls.empty()) << c.file;
        EXPECT_FALSE(dialog->isVisible()) << c.file;
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(readBytes(state->sListFolder + "/" + c.file), "/music/song.mp3\r\n");
        // The trimmed name is what gets remembered, so "  spaced.zvl  " is stored as "spaced.zvl"
        // and matches the file on disk.
        EXPECT_EQ(state->sLastList, c.file);
    }
}

TEST_F(FrmFileTest, AnEmptyPlaylistProposesNothingAndSavesAnEmptyFile) {
    state->files().Clear();
    // A current name is set to show that the empty playlist, not a missing name, keeps the text
    // box empty.
    state->sLastList = "old.zvl";
    auto dialog = open();
    EXPECT_EQ(dialog->txtFile()->text(), "");
    confirm(*dialog, "empty.zvl");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(saved(state->sListFolder, "empty.zvl"));
    EXPECT_EQ(readBytes(state->sListFolder + "/empty.zvl"), "");
}

TEST_F(FrmFileTest, EnterSavesAndEscapeCancelsFromTheTextBox) {
    auto dialog = open();
    dialog->txtFile()->setText("enter.zvl");
    QTest::keyClick(dialog->txtFile(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(saved(state->sListFolder, "enter.zvl"));

    dialog = open();
    dialog->txtFile()->setText("escape.zvl");
    QTest::keyClick(dialog->txtFile(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(saved(state->sListFolder, "escape.zvl"));

    // Enter with a refused name shows the message and keeps the dialog.
    dialog = open();
    dialog->txtFile()->setText("bad.txt");
    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return; both have to
    // confirm.
    QTest::keyClick(dialog->txtFile(), Qt::Key_Enter);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(box.texts(), std::vector<QString>{kExtension});
}

TEST_F(FrmFileTest, KeysOnButtonsAndTheCloseButtonSaveNothing) {
    auto dialog = open();
    dialog->txtFile()->setText("kept.zvl");
    dialog->cmdOK()->setFocus();
    // A plain QDialog closes on Escape wherever the focus is. Here Escape on this button must
    // leave the dialog open.
    QTest::keyClick(dialog->cmdOK(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    // Enter on a focused button presses that button.
    dialog->cmdCancel()->setFocus();
    QTest::keyClick(dialog->cmdCancel(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    dialog = open();
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    dialog = open();
    dialog->cmdCancel()->click();
    EXPECT_FALSE(dialog->isVisible());
    // Cancel by key, the close button and Cancel by click have all run by now, and none of them
    // created the folder.
    EXPECT_FALSE(sfs::exists(state->sListFolder));
}

TEST_F(FrmFileTest, RunsModallyUntilConfirmed) {
    frmFile dialog(*state, box, browser, nullptr);
    bool modal = false;
    // exec() blocks, so the input is queued first. A timer of 0 ms fires once the dialog's own
    // event loop runs, and the Return key sent there is what lets exec() come back.
    QTimer::singleShot(0, &dialog, [&] {
        modal = QApplication::activeModalWidget() == &dialog;
        dialog.txtFile()->setText("modal.zvl");
        QTest::keyClick(dialog.txtFile(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(saved(state->sListFolder, "modal.zvl"));
}

TEST_F(FrmFileTest, AChosenFolderAppliesAtTheNextConfirmationForTheWholeRun) {
    const std::string chosen = dir.file("chosen");
    sfs::create_directories(chosen);
    const std::string before = state->sListFolder;

    auto dialog = open();
    browser.answers = {chosen};
    dialog->cmdChangeFolder()->click();
    ASSERT_EQ(browser.calls.size(), 1u);
    EXPECT_EQ(browser.calls[0].parent, dialog.get());
    // The choice waits in sNewFolder; sListFolder changes only when a save succeeds.
    EXPECT_EQ(state->sNewFolder, chosen);
    EXPECT_EQ(state->sListFolder, before);
    EXPECT_EQ(dialog->txtFile()->text(), "song.zvl");

    // A cancelled browser, and an answer that is no local folder, leave it.
    browser.answers = {std::nullopt, std::string("smb://server/share"), std::string("")};
    // Three clicks use up the three answers: cancelled, a network address and an empty string.
    for (int i = 0; i < 3; ++i)
        dialog->cmdChangeFolder()->click();
    EXPECT_EQ(state->sNewFolder, chosen);

    // Abandoned with Cancel, still applied by a later dialog's confirmation.
    dialog->cmdCancel()->click();
    EXPECT_EQ(state->sListFolder, before);
    dialog = open();
    confirm(*dialog, "there.zvl");
    EXPECT_TRUE(saved(chosen, "there.zvl"));
    EXPECT_FALSE(saved(before, "there.zvl"));
    EXPECT_EQ(state->sListFolder, chosen);
    // The choice is not cleared once applied.
    EXPECT_EQ(state->sNewFolder, chosen);
}

TEST_F(FrmFileTest, AFailedSaveSaysWhyAndKeepsTheDialogAndTheListFolder) {
    sfs::create_directories(state->sListFolder);
    writeBytes(state->sListFolder + "/readonly.zvl", "old\r\n");
    ::chmod((state->sListFolder + "/readonly.zvl").c_str(), 0444);
    sfs::create_directories(state->sListFolder + "/folder.zvl");
    // An ordinary file, so the folder "plain/sub" used below cannot be created beneath it.
    writeBytes(dir.file("plain"), "");

    struct Case {
        std::string newFolder; // "" keeps the list folder
        std::string name;
        QString reason;
    };
    // 304 bytes with the extension, more than the 255 that common Linux file systems allow for one
    // name.
    const std::string tooLong = std::string(300, 'n') + ".zvl";
    // Replacing a file by renaming needs write permission on the folder only, so readonly.zvl has
    // to be refused because of the file's own mode.
    const Case cases[] = {
        {"", "readonly.zvl", QStringLiteral("書き込みが許可されていません。")},
        {"", "folder.zvl", QStringLiteral("同じ名前のフォルダがあります。")},
        {"", tooLong, QStringLiteral("名前が長すぎます。")},
        {dir.file("plain") + "/sub", "a.zvl", QStringLiteral("同じ名前のものがあります。")},
    };
    const std::string folder = state->sListFolder;
    state->sLastList = "current.zvl";
    for (const Case& c : cases) {
        box.calls.clear();
        // Set directly, as if chosen in the browser earlier; empty means that no choice was made.
        state->sNewFolder = c.newFolder;
        auto dialog = open();
        confirm(*dialog, QString::fromStdString(c.name));
        ASSERT_EQ(box.calls.size(), 1u) << c.name;
        // The message must name the full path that was tried, which in the last case lies in the
        // new folder and not in the current list folder.
        const std::string target = (c.newFolder.empty() ? folder : c.newFolder) + "/" + c.name;
        EXPECT_TRUE(box.last().text.contains(QString::fromStdString(target))) << c.name;
        EXPECT_TRUE(box.last().text.contains(c.reason)) << box.last().text.toStdString();
        EXPECT_EQ(box.last().title, QStringLiteral("Zuvo"));
        EXPECT_EQ(box.last().buttons, MessageBox::Buttons::Ok);
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        EXPECT_EQ(dialog->txtFile()->text(), QString::fromStdString(c.name));
        // Holds for the last case too: a new folder that cannot be used does not replace the
        // working one.
        EXPECT_EQ(state->sListFolder, folder);
        EXPECT_EQ(state->sLastList, "current.zvl");
    }
    EXPECT_EQ(readBytes(folder + "/readonly.zvl"), "old\r\n");
}

TEST_F(FrmFileTest, AWriteStoppedHalfWayKeepsTheOldListAndTheDialog) {
    writeBytes(state->sListFolder + "/big.zvl", "old\r\n");
    // Together with the fixture's song this makes 101 lines of at least 17 bytes, far more than
    // the 64 given to the limit, so the write breaks off partway.
    for (int i = 0; i < 100; ++i)
        state->files().Add("/music/track" + std::to_string(i) + ".mp3");
    auto dialog = open();
    {
        // The inner block confines the limit's lifetime to this one save.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.set());
        confirm(*dialog, "big.zvl");
    }
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.last().text.contains(QStringLiteral("ファイルが大きすぎます。")))
        << box.last().text.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(readBytes(state->sListFolder + "/big.zvl"), "old\r\n");
    // Only big.zvl may be in the folder: a partly written file must not be left beside it.
    EXPECT_EQ(std::distance(sfs::directory_iterator(state->sListFolder), sfs::directory_iterator()),
              1);
}

} // namespace
} // namespace zuvo::test
