/*
 * Checks the window that shows the list files of the list folder and loads or deletes them.
 * showFor opens the window or brings back the one already open, current() returns it, and the
 * tests send mouse and key events to its list widget. A double click tries to load, calls the
 * callback that the fixture counts in shown, and closes the window; Delete asks through the fake
 * message box before it removes file and row. The folder is read when the window opens, so tests
 * change it afterwards to reach the failure cases.
 */
#include "dialogs/frmLoadList.h"

#include "app/AppState.h"
#include "support/AppFixture.h"
#include "support/qt/FakeMessageBox.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <filesystem>

namespace zuvo::test {
namespace {

namespace sfs = std::filesystem;

// Closing a window only schedules its deletion, so tests that need it really gone send the
// deferred deletes themselves.
class FrmLoadListTest : public AppFixture {
protected:
    FrmLoadListTest() {
        state->sListFolder = dir.file("lists");
        sfs::create_directories(state->sListFolder);
        // Without a frame the owner's outer size equals the geometry set here, which gives the
        // placement test exact numbers.
        owner.setWindowFlags(Qt::FramelessWindowHint);
        owner.setGeometry(100, 50, 199, 283);
        owner.show();
    }
    ~FrmLoadListTest() override {
        // The open window is reachable through a static function and would otherwise still be
        // there for the next test.
        if (frmLoadList* d = frmLoadList::current())
            d->close();
        // Deletes the closed window now, while the state, box and owner it was given still exist;
        // members are destroyed only after this body.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmLoadList* open() {
        frmLoadList::showFor(
            *state, box, [this] { ++shown; }, &owner);
        return frmLoadList::current();
    }
    void list(const std::string& name, const std::string& bytes = "") {
        writeBytes(state->sListFolder + "/" + name, bytes);
    }
    static QStringList rows(const frmLoadList* d) {
        QStringList out;
        for (int i = 0; i < d->lstFile()->count(); ++i)
            out << d->lstFile()->item(i)->text();
        return out;
    }
    // The plain click comes first, as with a real mouse, so the selection is settled when the
    // double click arrives. The events go to the viewport because item rectangles are in its
    // coordinates.
    static void doubleClick(QListWidget* l, const QPoint& at) {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }
    void pressDelete(frmLoadList* d) { QTest::keyClick(d->lstFile(), Qt::Key_Delete); }

    QWidget owner;
    FakeMessageBox box;
    int shown = 0;
};

TEST_F(FrmLoadListTest, ListsOrdinaryVisibleListFilesInNameOrder) {
    // The first four names belong in the list, as the extension counts in any case. The others
    // fall out through a wrong ending, a leading dot, or "zvl" without a dot before it.
    for (const char* n :
         {"b.zvl", "a.zvl", "C.ZVL", "d.Zvl", "notes.txt", ".hidden.zvl", "zvl", "e.zvl.bak"})
        list(n);
    sfs::create_directories(state->sListFolder + "/x.zvl");
    // A link to a file is listed like a file; the next one points to a name that was never created
    // and is left out.
    sfs::create_symlink(state->sListFolder + "/a.zvl", state->sListFolder + "/link.zvl");
    sfs::create_symlink(state->sListFolder + "/gone", state->sListFolder + "/dangling.zvl");

    frmLoadList* d = open();
    ASSERT_NE(d, nullptr);
    // Sorted without regard to case: by bytes, "C.ZVL" would come first.
    EXPECT_EQ(rows(d), (QStringList{"a.zvl", "b.zvl", "C.ZVL", "d.Zvl", "link.zvl"}));
    // Nothing may be selected at the start, because Delete and double click act on the selection.
    EXPECT_EQ(d->lstFile()->currentRow(), -1);
    EXPECT_TRUE(d->lstFile()->selectedItems().isEmpty());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("リスト読込"));
    EXPECT_TRUE(d->windowFlags() & Qt::Tool);
    EXPECT_FALSE(d->isModal());
}

TEST_F(FrmLoadListTest, AMissingListFolderGivesAnEmptyListAndNoMessage) {
    state->sListFolder = dir.file("nowhere");
    frmLoadList* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lstFile()->count(), 0);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(FrmLoadListTest, PlacementIsRightOfTheOwnerAtItsOuterSize) {
    // Left becomes the owner's left plus its width, 1000 + 2990 = 3990; the other three values are
    // taken over.
    const frmLoadList::TwipRect at = frmLoadList::placement({1000, 500, 2990, 4252});
    EXPECT_DOUBLE_EQ(at.left, 3990);
    EXPECT_DOUBLE_EQ(at.top, 500);
    EXPECT_DOUBLE_EQ(at.width, 2990);
    EXPECT_DOUBLE_EQ(at.height, 4252);

    frmLoadList* d = open();
    QApplication::processEvents();
    // The owner starts at 100 and is 199 wide, so the window begins at 299.
    EXPECT_EQ(d->frameGeometry(), QRect(299, 50, 199, 283));
    // The list keeps a 30-twip (2 px) margin on every side.
    EXPECT_EQ(d->lstFile()->geometry(), QRect(2, 2, d->width() - 4, d->height() - 4));
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
}

TEST_F(FrmLoadListTest, OneDialogAtATimeBroughtBackWithoutRelisting) {
    list("a.zvl");
    frmLoadList* d = open();
    // Added while the window is open, so it must not appear until the folder is read again by a
    // new window.
    list("b.zvl");
    EXPECT_EQ(open(), d);
    EXPECT_EQ(rows(d), QStringList{"a.zvl"});

    // Tells two moments apart: close() makes current() null at once, but the object lives on until
    // the deferred delete is sent, which clears this pointer.
    QPointer<frmLoadList> closed(d);
    d->close();
    EXPECT_EQ(frmLoadList::current(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    frmLoadList* again = open();
    EXPECT_EQ(rows(again), (QStringList{"a.zvl", "b.zvl"}));
}

TEST_F(FrmLoadListTest, DoubleClickLoadsTheRowRebuildsThePanelAndCloses) {
    const std::vector<std::string> files = media({"one.mp3", "two.mp3"});
    // Holds a different entry, so loading the wrong row would show. "/old.mp3" below must be
    // replaced, not added to.
    list("a.zvl", "/none\r\n");
    list("b.zvl", files[0] + "\r\n" + files[1] + "\r\n");
    state->files().Add("/old.mp3");

    frmLoadList* d = open();
    QListWidget* l = d->lstFile();
    doubleClick(l, l->visualItemRect(l->item(1)).center());
    EXPECT_EQ(entries(), files);
    EXPECT_EQ(state->sLastList, "b.zvl");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frmLoadList::current(), nullptr);
}

TEST_F(FrmLoadListTest, DoubleClickWithNoRowSelectedLoadsTheDefaultList) {
    const std::vector<std::string> files = media({"x.mp3"});
    list("default.zvl", files[0] + "\r\n");
    frmLoadList* d = open();
    QListWidget* l = d->lstFile();
    const QRect row = l->visualItemRect(l->item(0));
    // 40 pixels below the only row, in the empty part of the list, so the click selects nothing.
    doubleClick(l, QPoint(row.center().x(), row.bottom() + 40));
    // The window has closed by now, but l may still be read because the deletion is deferred.
    ASSERT_TRUE(l->selectedItems().isEmpty());
    EXPECT_EQ(entries(), files);
    EXPECT_EQ(state->sLastList, "default.zvl");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frmLoadList::current(), nullptr);
}

TEST_F(FrmLoadListTest, DoubleClickOnAVanishedFileLoadsNothingButStillRebuildsAndCloses) {
    list("gone.zvl");
    state->files().Add("/kept.mp3");
    state->sLastList = "current.zvl";
    frmLoadList* d = open();
    // Removed behind the window's back, so the row is still there to be clicked. The failed load
    // must leave the playlist and the current name alone.
    sfs::remove(state->sListFolder + "/gone.zvl");
    doubleClick(d->lstFile(), d->lstFile()->visualItemRect(d->lstFile()->item(0)).center());
    EXPECT_EQ(entries(), std::vector<std::string>{"/kept.mp3"});
    EXPECT_EQ(state->sLastList, "current.zvl");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frmLoadList::current(), nullptr);
}

TEST_F(FrmLoadListTest, DeleteAsksThenRemovesFileAndRowOnlyOnOk) {
    list("a.zvl");
    list("b.zvl");
    frmLoadList* d = open();

    // Nothing selected, or another key: no question.
    pressDelete(d);
    // With a row selected, Backspace shows that the question depends on the key and not only on
    // the selection.
    d->lstFile()->setCurrentRow(1);
    QTest::keyClick(d->lstFile(), Qt::Key_Backspace);
    EXPECT_TRUE(box.calls.empty());

    box.answers = {MessageBox::Answer::Cancel};
    pressDelete(d);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.last().text, QStringLiteral("b.zvlを削除します。"));
    EXPECT_EQ(box.last().title, QStringLiteral("Zuvo"));
    EXPECT_EQ(box.last().buttons, MessageBox::Buttons::OkCancel);
    EXPECT_EQ(rows(d), (QStringList{"a.zvl", "b.zvl"}));
    EXPECT_TRUE(sfs::exists(state->sListFolder + "/b.zvl"));

    box.answers = {MessageBox::Answer::Ok};
    pressDelete(d);
    EXPECT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(rows(d), QStringList{"a.zvl"});
    EXPECT_FALSE(sfs::exists(state->sListFolder + "/b.zvl"));
    // Qt would move the selection on to a neighbouring row. It has to be cleared, or a second
    // press of Delete would ask about a.zvl.
    EXPECT_TRUE(d->lstFile()->selectedItems().isEmpty());
    EXPECT_EQ(d->lstFile()->currentRow(), -1);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(FrmLoadListTest, NamesThatAreNotUtf8AreLoadedAndDeletedByTheirBytes) {
    const std::vector<std::string> files = media({"latin.mp3"});
    // A lone byte E9 or E8 is not valid UTF-8, so the displayed text cannot be turned back into
    // the file name. The bytes have to be kept for loading, deleting and sLastList.
    list("caf\xe9.zvl", files[0] + "\r\n");
    list("caf\xe8.zvl");
    frmLoadList* d = open();
    ASSERT_EQ(d->lstFile()->count(), 2);

    // E8 sorts before E9, so row 0 is the file expected to go.
    d->lstFile()->setCurrentRow(0);
    box.answers = {MessageBox::Answer::Ok};
    pressDelete(d);
    EXPECT_FALSE(sfs::exists(state->sListFolder + "/caf\xe8.zvl"));
    EXPECT_EQ(d->lstFile()->count(), 1);

    QListWidget* l = d->lstFile();
    doubleClick(l, l->visualItemRect(l->item(0)).center());
    EXPECT_EQ(entries(), files);
    EXPECT_EQ(state->sLastList, "caf\xe9.zvl");
}

TEST_F(FrmLoadListTest, AFailedDeleteKeepsTheRowAndSaysWhy) {
    struct Case {
        const char* what;
        // Runs after the window has listed a.zvl, so the row exists although its file can no
        // longer be deleted.
        std::function<void(const std::string& path)> spoil;
        QString reason;
    };
    const Case cases[] = {
        {"became a folder",
         [](const std::string& p) {
             sfs::remove(p);
             // Creates a folder under the old file name, with something inside so that it is not
             // an empty one.
             writeBytes(p + "/inside", "");
         },
         QStringLiteral("同じ名前のフォルダがあります。")},
        {"folder removed", [this](const std::string&) { sfs::remove_all(state->sListFolder); },
         QStringLiteral("ファイルまたはフォルダが見つかりません。")},
    };
    for (const Case& c : cases) {
        sfs::create_directories(state->sListFolder);
        list("a.zvl");
        box.calls.clear();
        frmLoadList* d = open();
        c.spoil(state->sListFolder + "/a.zvl");
        d->lstFile()->setCurrentRow(0);
        box.answers = {MessageBox::Answer::Ok};
        pressDelete(d);
        // The question comes first, then the message about the failure.
        ASSERT_EQ(box.calls.size(), 2u) << c.what;
        EXPECT_TRUE(box.last().text.startsWith(QStringLiteral("a.zvlを削除できませんでした。")));
        EXPECT_TRUE(box.last().text.contains(c.reason)) << box.last().text.toStdString();
        EXPECT_EQ(box.last().buttons, MessageBox::Buttons::Ok);
        EXPECT_EQ(rows(d), QStringList{"a.zvl"}) << c.what;
        // If the window stayed open, the next pass would get it back with its old rows instead of
        // a new listing.
        d->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sfs::remove_all(state->sListFolder);
    }
}

} // namespace
} // namespace zuvo::test
