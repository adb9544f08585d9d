/*
 * Drives the panel's list through its buttons, menu actions, keys, mouse and drops, and checks
 * after each edit that the rows, the playlist in the shared state and the selection still agree.
 * Most tests load a panel with numbered entries, set the selected row, issue a command and compare
 * the resulting order as one string. The playlist lives outside the panel, so a test that needs a
 * fresh list clears the playlist and resets the panel before loading again. Row -1 means that
 * nothing is selected, and playlist positions are 16-bit, which the tests with long lists depend
 * on.
 */
#include "support/qt/PanelFixture.h"

#include "panel/PanelButton.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <random>

namespace zuvo::test {
namespace {

// A panel with entries named e0, e1, ... (paths /m/eN.mp3), and helpers
// that read both the rows and the playlist.
class Editing : public PanelFixture {
protected:
    // With n = 0 the panel loads with an empty list. To call it again within a test, clear the
    // playlist and reset the panel first.
    frmControl& withEntries(int n) {
        std::vector<std::string> paths;
        for (int i = 0; i < n; ++i)
            paths.push_back("/m/e" + std::to_string(i) + ".mp3");
        return loadWith(paths);
    }
    // "e3 e1 ..." from the rows; every row is checked against its entry.
    std::string order() const {
        std::string out;
        // Not fatal, so the rows are still compared and the failure shows where the two lists
        // part.
        EXPECT_EQ(panel->ListCount(), state->files().Count());
        for (int i = 0; i < panel->ListCount(); ++i) {
            const QString row = panel->ListText(i);
            // Item() is given a 16-bit position, so this helper suits short lists only; the test
            // with 33000 entries walks the playlist with an iterator instead.
            const clsFile* entry = state->files().Item(static_cast<int16_t>(i));
            if (!entry) {
                // The fatal ASSERT macros need a function returning void, so a missing entry is
                // recorded here and the loop is left before the pointer is used.
                ADD_FAILURE() << "row " << i << " has no entry";
                break;
            }
            // Row "e3" must belong to the path "/m/e3.mp3". Entries from other folders would fail
            // here, so the tests that drop files compare in their own way.
            EXPECT_EQ("/m/" + row.toStdString() + ".mp3", entry->sFile) << i;
            out += (i ? " " : "") + row.toStdString();
        }
        return out;
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(panel->list1(), static_cast<Qt::Key>(k), m);
    }
    void drop(const QList<QUrl>& urls) {
        auto* data = new QMimeData;
        data->setUrls(urls);
        dropData(data);
    }
    // Takes ownership of the data and deletes it at the end. That is possible because sendEvent()
    // delivers both events before it returns. The enter event goes first, as it does in a real
    // drag.
    void dropData(QMimeData* data) {
        QWidget* vp = panel->list1()->viewport();
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &enter);
        QDropEvent ev(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &ev);
        delete data;
    }
    // In viewport coordinates, so it is only useful for clicks on a row that is scrolled into
    // view.
    QPoint rowPoint(int row) const {
        return panel->list1()->visualRect(panel->rows()->index(row)).center();
    }
};

TEST_F(Editing, ButtonsFollowTheSelectionRules) {
    // A selected value of -1 means no selection, both before and after. The Delete button then
    // falls back on the first row, while the move buttons do nothing.
    const struct {
        const char* name;
        int rows, selected;
        const char* button;
        const char* after;
        int selectedAfter;
    } cases[] = {
        {"delete without selection takes the first", 3, -1, "cmdDel", "e1 e2", 0},
        {"delete in the middle keeps the row number", 3, 1, "cmdDel", "e0 e2", 1},
        {"delete the last selects the new last", 3, 2, "cmdDel", "e0 e1", 1},
        {"delete the only row leaves no selection", 1, 0, "cmdDel", "", -1},
        {"delete on an empty list", 0, -1, "cmdDel", "", -1},
        {"up", 3, 2, "cmdUp", "e0 e2 e1", 1},
        {"up on the first row", 3, 0, "cmdUp", "e0 e1 e2", 0},
        {"up without selection", 3, -1, "cmdUp", "e0 e1 e2", -1},
        {"down", 3, 0, "cmdDown", "e1 e0 e2", 1},
        {"down on the last row", 3, 2, "cmdDown", "e0 e1 e2", 2},
        {"down without selection", 3, -1, "cmdDown", "e0 e1 e2", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The playlist would otherwise carry the previous case's entries into the next panel.
        state->files().Clear();
        panel.reset();
        frmControl& p = withEntries(c.rows);
        p.SetListIndex(static_cast<int16_t>(c.selected));
        p.findChild<PanelButton*>(c.button)->click();
        EXPECT_EQ(order(), c.after);
        EXPECT_EQ(p.ListIndex(), c.selectedAfter);
    }
}

TEST_F(Editing, KeysMoveTheEntryAndKeepItSelected) {
    // Unlike the button, the Delete key does nothing without a selection. A selectedAfter of -2
    // means that the resulting row is not checked, because -1 already stands for no selection.
    const struct {
        const char* name;
        int rows, selected, key;
        Qt::KeyboardModifiers mods;
        const char* after;
        int selectedAfter;
    } cases[] = {
        {"ctrl+up on row 3 of 5", 5, 3, Qt::Key_Up, Qt::ControlModifier, "e0 e1 e3 e2 e4", 2},
        {"ctrl+down on row 3 of 5", 5, 3, Qt::Key_Down, Qt::ControlModifier, "e0 e1 e2 e4 e3", 4},
        {"ctrl+up on the first row", 5, 0, Qt::Key_Up, Qt::ControlModifier, "e0 e1 e2 e3 e4", 0},
        {"ctrl+up on the last row", 5, 4, Qt::Key_Up, Qt::ControlModifier, "e0 e1 e2 e4 e3", 3},
        {"ctrl+down on the last row", 5, 4, Qt::Key_Down, Qt::ControlModifier, "e0 e1 e2 e3 e4", 4},
        {"ctrl+down on row 0", 5, 0, Qt::Key_Down, Qt::ControlModifier, "e1 e0 e2 e3 e4", 1},
        {"ctrl+up on a one-row list", 1, 0, Qt::Key_Up, Qt::ControlModifier, "e0", 0},
        {"ctrl+down on a one-row list", 1, 0, Qt::Key_Down, Qt::ControlModifier, "e0", 0},
        {"ctrl+home on row 4", 5, 4, Qt::Key_Home, Qt::ControlModifier, "e4 e0 e1 e2 e3", 0},
        {"ctrl+end on row 1", 5, 1, Qt::Key_End, Qt::ControlModifier, "e0 e2 e3 e4 e1", 4},
        {"delete", 5, 2, Qt::Key_Delete, Qt::NoModifier, "e0 e1 e3 e4", 2},
        {"shift+delete", 5, 4, Qt::Key_Delete, Qt::ShiftModifier, "e0 e1 e2 e3", 3},
        {"delete without selection", 5, -1, Qt::Key_Delete, Qt::NoModifier, "e0 e1 e2 e3 e4", -1},
        {"ctrl+shift+up does nothing here", 5, 3, Qt::Key_Up,
         Qt::ControlModifier | Qt::ShiftModifier, "e0 e1 e2 e3 e4", -2},
        {"a bare up only moves the selection", 5, 3, Qt::Key_Up, Qt::NoModifier, "e0 e1 e2 e3 e4",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state->files().Clear();
        panel.reset();
        frmControl& p = withEntries(c.rows);
        p.SetListIndex(static_cast<int16_t>(c.selected));
        key(c.key, c.mods);
        EXPECT_EQ(order(), c.after);
        if (c.selectedAfter != -2) {
            EXPECT_EQ(p.ListIndex(), c.selectedAfter);
        }
    }
}

TEST_F(Editing, WithNothingSelectedTheListKeysStartAtTheFirstRow) {
    frmControl& p = withEntries(5);
    // The view marks a row as current when it takes the focus, selecting none.
    p.list1()->selectionModel()->setCurrentIndex(p.rows()->index(3), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(p.ListIndex(), -1);
    key(Qt::Key_Down);
    EXPECT_EQ(p.ListIndex(), 0);
    EXPECT_EQ(order(), "e0 e1 e2 e3 e4");
}

TEST_F(Editing, MenuMovesKeepTheRowNumber) {
    frmControl& p = withEntries(5);
    p.SetListIndex(4);
    control<QAction>(p, "mnMoveToTop")->trigger();
    EXPECT_EQ(order(), "e4 e0 e1 e2 e3");
    // The selection stays with the row number, not with the entry: e4 went to the top, and row 4
    // now holds e3. Ctrl+Home differs, as there the selection follows the entry.
    EXPECT_EQ(p.ListIndex(), 4);
    p.SetListIndex(0);
    // Row 0 holds e4 at this point, so moving it to the bottom restores the first order.
    control<QAction>(p, "mnMoveToBottom")->trigger();
    EXPECT_EQ(order(), "e0 e1 e2 e3 e4");
    EXPECT_EQ(p.ListIndex(), 0);
    p.SetListIndex(-1);
    control<QAction>(p, "mnMoveToTop")->trigger();
    control<QAction>(p, "mnMoveToBottom")->trigger();
    control<QAction>(p, "mnDel")->trigger(); // needs a selection, unlike the button
    EXPECT_EQ(order(), "e0 e1 e2 e3 e4");
    p.SetListIndex(2);
    control<QAction>(p, "mnDel")->trigger();
    EXPECT_EQ(order(), "e0 e1 e3 e4");
    EXPECT_EQ(p.ListIndex(), 2);

    state->files().Clear();
    panel.reset();
    frmControl& one = withEntries(1);
    one.SetListIndex(0);
    control<QAction>(one, "mnMoveToTop")->trigger();
    control<QAction>(one, "mnMoveToBottom")->trigger();
    EXPECT_EQ(order(), "e0");
    EXPECT_EQ(one.ListIndex(), 0);
}

TEST_F(Editing, ShuffleSwapsAsDrawnAndNeverPicksTheLastRowAsPartner) {
    frmControl& p = withEntries(2);
    // With two entries the partner is floor(1 * r), which is 0 for any draw. Row 0 swaps with
    // itself and row 1 swaps with row 0, so the order flips whatever the seed.
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        p.setShuffleSeedSource([seed] { return seed; });
        const std::string before = order();
        control<QAction>(p, "mnShuffleList")->trigger();
        EXPECT_NE(order(), before) << seed; // two entries always change places
    }
    state->files().Clear();
    panel.reset();
    frmControl& big = withEntries(6);
    big.SetListIndex(3);
    big.setShuffleSeedSource([] { return 12345u; });
    control<QAction>(big, "mnShuffleList")->trigger();
    // The same draws as the handler: partner j = floor(5 * r), r in [0, 1).
    std::vector<std::string> expect;
    for (int i = 0; i < 6; ++i)
        expect.push_back("e" + std::to_string(i));
    // The order of the draws is part of what is tested: one number per row, from the first row to
    // the last, from the same generator and seed as the panel's.
    std::mt19937 random(12345u);
    for (int i = 0; i < 6; ++i) {
        // Dropping the low 8 bits leaves 24, which a float holds exactly. The largest result is
        // 16777215 / 16777216, so r stays below 1 and the partner below 5.
        const float r = static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
        const int j = static_cast<int>(std::floor(5.0 * r));
        ASSERT_LT(j, 5);
        // A partner equal to i leaves the row as it is. Row 5 is never drawn as a partner and
        // takes part only in the last step, so e5 always leaves the bottom.
        std::swap(expect[i], expect[j]);
    }
    std::string joined;
    for (const auto& e : expect)
        joined += (joined.empty() ? "" : " ") + e;
    EXPECT_EQ(order(), joined);
    EXPECT_EQ(big.ListIndex(), 3);

    state->files().Clear();
    panel.reset();
    // One entry can only swap with itself. After the list is cleared, the shuffle must also cope
    // with no rows at all.
    frmControl& single = withEntries(1);
    control<QAction>(single, "mnShuffleList")->trigger();
    EXPECT_EQ(order(), "e0");
    control<QAction>(single, "mnDefAll")->trigger();
    control<QAction>(single, "mnShuffleList")->trigger();
    EXPECT_EQ(order(), "");
}

TEST_F(Editing, ClearAllEmptiesListAndPlaylistWhilePlaybackGoesOn) {
    frmControl& p = withEntries(3);
    player().setOnOpen(FakeMediaPlayer::OnOpen::Start);
    p.SetListIndex(1);
    p.cmdPlay()->click();
    FakeMediaPlayer& playing = player();
    ASSERT_EQ(playing.PlayState(), MediaPlayer::Playing);
    const size_t callsBefore = playing.calls().size();
    control<QAction>(p, "mnDefAll")->trigger();
    EXPECT_EQ(p.ListCount(), 0);
    EXPECT_EQ(state->files().Count(), 0);
    EXPECT_EQ(p.ListIndex(), -1);
    // Clearing the list must neither stop the player nor change its state, even though the entry
    // being played is no longer in the playlist.
    EXPECT_EQ(playing.PlayState(), MediaPlayer::Playing);
    EXPECT_EQ(playing.stopCount(), 0);
    (void)callsBefore;
}

TEST_F(Editing, WhilePlayingThePlayerIsToldWhichEntryFollowsAfterEachEdit) {
    frmControl& p = withEntries(4);
    player().setOnOpen(FakeMediaPlayer::OnOpen::Start);
    p.SetListIndex(1);
    p.cmdPlay()->click();
    // Searches the recorded calls from the newest back, ignoring those that do not concern the
    // queue. An empty string means that the player was never told anything about a next entry.
    auto lastQueued = [this] {
        for (auto it = player().calls().rbegin(); it != player().calls().rend(); ++it)
            if (it->rfind("QueueNext:", 0) == 0 || *it == "ClearQueue")
                return *it;
        return std::string();
    };
    EXPECT_EQ(lastQueued(), "QueueNext:/m/e2.mp3");
    control<PanelButton>(p, "cmdDown")->click(); // the playing entry moves down: e3 now follows it
    EXPECT_EQ(lastQueued(), "QueueNext:/m/e3.mp3");
    // The follower is counted from the selected row, not from the entry that was started. The
    // order is now e0 e2 e1 e3; after e1 would come e3, but row 3 is selected and is the last, so
    // the queue wraps to row 0.
    p.SetListIndex(3);
    EXPECT_EQ(lastQueued(), "QueueNext:/m/e0.mp3"); // wraps
    control<QAction>(p, "mnDefAll")->trigger();
    EXPECT_EQ(lastQueued(), "ClearQueue");
}

TEST_F(Editing, RightClickOnARowSelectsItAndOpensTheListMenu) {
    frmControl& p = withEntries(3);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QWidget* vp = p.list1()->viewport();
    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, rowPoint(2));
    EXPECT_EQ(p.ListIndex(), 2);
    EXPECT_TRUE(control<QMenu>(p, "mnpopup")->isVisible());
    // Closed so that the visibility checks below report on the later clicks and not on this one.
    control<QMenu>(p, "mnpopup")->hide();
    // Below the last row: nothing.
    p.SetListIndex(0);
    // Relies on three rows being too few to fill the viewport, so that a point 3 pixels above its
    // bottom edge lies on no row.
    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, QPoint(10, vp->height() - 3));
    EXPECT_EQ(p.ListIndex(), 0);
    EXPECT_FALSE(control<QMenu>(p, "mnpopup")->isVisible());
    // A left click selects without a menu; a middle click opens none.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    EXPECT_EQ(p.ListIndex(), 1);
    EXPECT_FALSE(control<QMenu>(p, "mnpopup")->isVisible());
    EXPECT_EQ(order(), "e0 e1 e2");
}

TEST_F(Editing, TheUserCanMoveTheSelectionButNeverClearIt) {
    frmControl& p = withEntries(3);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QWidget* vp = p.list1()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    ASSERT_EQ(p.ListIndex(), 1);
    // In many Qt lists Ctrl+click and Ctrl+Space toggle a row off; here the selected row must stay
    // selected.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, rowPoint(1));
    EXPECT_EQ(p.ListIndex(), 1) << "Ctrl+click on the selected row";
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(p.ListIndex(), 1) << "Ctrl+Space on the selected row";
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, rowPoint(2));
    EXPECT_EQ(p.ListIndex(), 2) << "Ctrl+click on another row moves the selection";
    // "×" then deletes the selected entry, not the first.
    control<PanelButton>(p, "cmdDel")->click();
    // Row 2 was selected, so e2 goes. Had the selection been lost, the button would have taken the
    // first row and left "e1 e2".
    EXPECT_EQ(order(), "e0 e1");
}

TEST_F(Editing, DoubleClickOnARowPlaysIt) {
    frmControl& p = withEntries(3);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QWidget* vp = p.list1()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    // Exactly one open is expected: the single click before the double click selects the row but
    // must not start it.
    EXPECT_EQ(player().opens(), (std::vector<std::string>{"/m/e2.mp3"}));
}

TEST_F(Editing, DropsAppendLocalFilesUpToTheRowLimit) {
    const auto files = media({"Drop.One.mp3", "two.ogg"});
    frmControl& p = withEntries(2);
    p.SetListIndex(1);
    // Six URLs are dropped and four are added. The web address and the file URL naming another
    // host are skipped, while the folder and the missing file are kept.
    drop({QUrl::fromLocalFile(QString::fromStdString(files[0])),
          QUrl("https://example.invalid/x.mp3"), QUrl("file://otherhost/srv/y.mp3"),
          QUrl::fromLocalFile(QString::fromStdString(dir.file("media"))),
          QUrl::fromLocalFile(QString::fromStdString(dir.file("missing.mp3"))),
          QUrl::fromLocalFile(QString::fromStdString(files[1]))});
    EXPECT_EQ(state->files().Count(), 6);
    // The folder and the missing file have rows without text, but their entries keep the full
    // path, as the next checks show. Such rows still take up a place in the list.
    EXPECT_EQ(rowTexts(), (std::vector<QString>{"e0", "e1", "Drop.One", "", "", "two"}));
    EXPECT_EQ(state->files().Item(3)->sFile, dir.file("media")); // a folder: an empty row
    EXPECT_EQ(state->files().Item(4)->sFile, dir.file("missing.mp3"));
    // A drop neither moves the selection nor starts playback.
    EXPECT_EQ(p.ListIndex(), 1);
    EXPECT_TRUE(player().opens().empty());

    // Data without a file list adds nothing.
    auto* text = new QMimeData;
    text->setText("/m/not-a-drop.mp3");
    dropData(text);
    EXPECT_EQ(state->files().Count(), 6);
}

// A dropped playlist file gives its entries, each counted against the limit.
TEST_F(Editing, ADroppedPlaylistFileGivesItsEntriesOneByOne) {
    std::string m3u = "#EXTM3U\n";
    for (int i = 0; i < 10; ++i)
        m3u += "#EXTINF:1,t\nf" + std::to_string(i) + ".mp3\n";
    // The names inside the playlist file are relative and must be resolved against the folder that
    // holds it, here "lists".
    writeBytes(dir.file("lists/l.m3u"), m3u);
    withEntries(995);
    drop({QUrl::fromLocalFile(QString::fromStdString(dir.file("lists/l.m3u"))),
          QUrl::fromLocalFile("/m/after.mp3")});
    // Entries are accepted while the list holds at most 1000 rows. Starting from 995, six fit, f0
    // to f5, which makes 1001. The remaining four and the file dropped after the playlist are left
    // out.
    ASSERT_EQ(state->files().Count(), 1001);
    EXPECT_EQ(state->files().Item(995)->sFile, dir.file("lists/f0.mp3"));
    EXPECT_EQ(state->files().Item(1000)->sFile, dir.file("lists/f5.mp3"));
    EXPECT_EQ(panel->ListCount(), 1001);
}

TEST_F(Editing, DropKeepsTheExactBytesOfAPath) {
    // The bytes FF and FE are never valid in UTF-8, so converting this path to text and back would
    // lose them.
    const std::string odd = dir.file("n\xff\xfe.mp3");
    touch(odd);
    frmControl& p = load();
    // The URL is built from raw bytes with percent encoding, because a QString on the way would
    // already have replaced the two bytes. The slashes are left unencoded to keep the path's
    // structure.
    QByteArray encoded = "file://" + QByteArray::fromStdString(odd).toPercentEncoding("/");
    drop({QUrl::fromEncoded(encoded)});
    ASSERT_EQ(state->files().Count(), 1);
    EXPECT_EQ(state->files().Item(0)->sFile, odd);
    EXPECT_TRUE(p.ListText(0).startsWith("n"));
    // The letter n and one character for each of the two undecodable bytes.
    EXPECT_EQ(p.ListText(0).size(), 3);
}

TEST_F(Editing, DropsStopOnceTheListHoldsMoreThanAThousandRows) {
    // The limit is checked before each file, so a list of exactly 1000 rows still takes one more,
    // while one of 1001 takes none.
    const struct {
        int before, dropped, after;
    } cases[] = {{995, 10, 1001}, {1001, 3, 1001}, {1000, 2, 1001}, {0, 5000, 1001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        state->files().Clear();
        panel.reset();
        withEntries(c.before);
        QList<QUrl> urls;
        for (int i = 0; i < c.dropped; ++i)
            urls.push_back(QUrl::fromLocalFile(QString("/d/f%1.mp3").arg(i)));
        drop(urls);
        EXPECT_EQ(state->files().Count(), c.after);
        EXPECT_EQ(panel->ListCount(), c.after);
        // The last row shows which files were kept: the first ones, in order. From 995 to 1001
        // that is f5, as 1001 - 995 - 1 = 5. With nothing added there is no dropped file to look
        // for.
        if (c.after > c.before) {
            EXPECT_EQ(state->files().Item(static_cast<int16_t>(c.after - 1))->sFile,
                      "/d/f" + std::to_string(c.after - c.before - 1) + ".mp3");
        }
    }
}

TEST_F(Editing, LongListsBeyondSixteenBitPositionsAreNeverMisaddressed) {
    const int n = 33000;
    // Added straight to the playlist before the panel exists, so the load itself has to cope with
    // more entries than a 16-bit position can address.
    for (int i = 0; i < n; ++i)
        state->files().Add("/m/e" + std::to_string(i) + ".mp3", -1);
    frmControl& p = load();
    ASSERT_EQ(p.ListCount(), n);
    EXPECT_EQ(p.ListText(32999), "e32999");
    // Rows past the 16-bit range show, but cannot be selected.
    EXPECT_FALSE(p.rows()->flags(p.rows()->index(32767)) & Qt::ItemIsSelectable);
    // Row 32766 is the last one that can be selected. Row 32767 is already excluded, although that
    // number itself still fits in 16 bits.
    EXPECT_TRUE(p.rows()->flags(p.rows()->index(32766)) & Qt::ItemIsSelectable);

    p.SetListIndex(32766);
    control<PanelButton>(p, "cmdDown")->click(); // its partner lies beyond: nothing moves
    EXPECT_EQ(p.ListText(32766), "e32766");
    EXPECT_EQ(p.ListIndex(), 32766);
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(p.ListText(32766), "e32766");
    EXPECT_EQ(p.ListIndex(), 32766);

    // Upwards the partner is row 32765, which is addressable, so this swap does take place in both
    // the rows and the playlist.
    control<PanelButton>(p, "cmdUp")->click();
    EXPECT_EQ(p.ListText(32765), "e32766");
    EXPECT_EQ(state->files().Item(32765)->sFile, "/m/e32766.mp3");

    p.SetListIndex(100);
    key(Qt::Key_End, Qt::ControlModifier); // to the bottom, past the range
    // The entry really goes to row 32999, but the selection cannot follow it there and stops at
    // the last selectable row.
    EXPECT_EQ(p.ListText(n - 1), "e100");
    EXPECT_EQ(p.ListIndex(), 32766);

    // Taken after the moves above, because e100 now sits among these rows. The shuffle must leave
    // them exactly as they are here.
    std::vector<QString> beyond;
    for (int i = 32767; i < n; ++i)
        beyond.push_back(p.ListText(i));
    p.setShuffleSeedSource([] { return 9u; });
    control<QAction>(p, "mnShuffleList")->trigger();
    for (int i = 32767; i < n; ++i) // only addressable rows take part
        ASSERT_EQ(p.ListText(i), beyond[i - 32767]) << i;
    EXPECT_NE(p.ListText(0), "e0");
    int i = 0;
    // Walks the playlist with its iterator, since a 16-bit position cannot reach the entries past
    // row 32767.
    for (const clsFile& entry : state->files())
        ASSERT_EQ(entry.sFile, "/m/" + p.ListText(i++).toStdString() + ".mp3") << i;

    // A click on such a row selects nothing, and a double click plays nothing.
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // Starts from no selection, so that any effect of the clicks on the list index would show.
    p.SetListIndex(-1);
    const QModelIndex far = p.rows()->index(32800);
    // Without scrolling, the row would lie far outside the viewport and the clicks would not land
    // on it.
    p.list1()->scrollTo(far);
    const QPoint at = p.list1()->visualRect(far).center();
    QTest::mouseClick(p.list1()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(p.list1()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(p.ListIndex(), -1);
    EXPECT_TRUE(player().opens().empty());

    p.SetListIndex(5);
    control<PanelButton>(p, "cmdDel")->click();
    // Removing row 5 moves the rows behind it up by one, including those beyond the 16-bit range.
    // The walk below checks that the playlist shifted in the same way.
    EXPECT_EQ(p.ListCount(), n - 1);
    i = 0;
    for (const clsFile& entry : state->files())
        ASSERT_EQ(entry.sFile, "/m/" + p.ListText(i++).toStdString() + ".mp3") << i;
}

// Long random command sequences on the real widget: after each step, row i
// shows entry i and the selection is where the command rules put it.
TEST_F(Editing, RandomCommandSequencesKeepRowsAndEntriesInStep) {
    frmControl& p = withEntries(8);
    int nextName = 8;
    // The fixed seed makes a failure repeatable: the step number in the message leads to the same
    // sequence of commands. Adding or removing a draw anywhere in the loop changes all the steps
    // after it.
    std::mt19937 random(20261220u);
    for (int step = 0; step < 4000; ++step) {
        // Taken before the command runs, as the expected selections below are worked out from the
        // old number of rows.
        const int count = p.ListCount();
        const int before = p.ListIndex();
        const int command = static_cast<int>(random() % 9);
        // About one step in four picks a new selection, from -1 for none up to the last row. In
        // the other steps the selection left by earlier commands is used.
        if (random() % 4 == 0 && count > 0)
            p.SetListIndex(static_cast<int16_t>(static_cast<int>(random() % (count + 1)) - 1));
        const int sel = p.ListIndex();
        int expected = -3; // -3: not checked for this command
        switch (command) {
        case 0:
            control<PanelButton>(p, "cmdDel")->click();
            // Without a selection row 0 is deleted, and otherwise the row number is kept unless it
            // was the last. With 5 rows and row 4 selected, min(4, 3) gives row 3, the new last
            // one.
            expected = count == 0 ? -1 : (count == 1 ? -1 : std::min(std::max(sel, 0), count - 2));
            break;
        case 1:
            control<PanelButton>(p, "cmdUp")->click();
            expected = sel > 0 ? sel - 1 : sel;
            break;
        case 2:
            control<PanelButton>(p, "cmdDown")->click();
            expected = (sel >= 0 && sel < count - 1) ? sel + 1 : sel;
            break;
        case 3:
            control<QAction>(p, "mnMoveToTop")->trigger();
            expected = sel;
            break;
        case 4:
            control<QAction>(p, "mnMoveToBottom")->trigger();
            expected = sel;
            break;
        case 5:
            // The shuffle seed is drawn from the same generator, so shuffles are repeated along
            // with everything else.
            p.setShuffleSeedSource([&random] { return static_cast<uint32_t>(random()); });
            control<QAction>(p, "mnShuffleList")->trigger();
            expected = sel;
            break;
        case 6:
            // Clears the list only once in eight times, so that it has time to grow in between.
            // When the clearing is skipped, expected stays at -3 and the selection is not
            // compared.
            if (random() % 8 == 0) {
                control<QAction>(p, "mnDefAll")->trigger();
                expected = -1;
            }
            break;
        case 7: {
            QList<QUrl> urls;
            // From 0 to 3 files, so an empty drop occurs as well and must change nothing.
            const int k = static_cast<int>(random() % 4);
            for (int j = 0; j < k; ++j) {
                // Real files, so that their rows carry their names.
                const std::string path = dir.file("d/e" + std::to_string(nextName++) + ".mp3");
                touch(path);
                urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
            }
            drop(urls);
            expected = sel;
            break;
        }
        case 8: {
            // All four keys move the selected entry, and the selection goes with it, unlike the
            // menu's moves in cases 3 and 4. At either end of the list the row number stays within
            // bounds.
            const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
            const int k = keys[random() % 4];
            key(k, Qt::ControlModifier);
            if (sel < 0)
                expected = -3; // the list's own key handling picks a row
            else if (k == Qt::Key_Up)
                expected = std::max(sel - 1, 0);
            else if (k == Qt::Key_Down)
                expected = std::min(sel + 1, count - 1);
            else
                expected = k == Qt::Key_Home ? 0 : count - 1;
            break;
        }
        }
        (void)before;
        ASSERT_EQ(p.ListCount(), state->files().Count()) << "step " << step;
        for (int i = 0; i < p.ListCount(); ++i) {
            const std::string& path = state->files().Item(static_cast<int16_t>(i))->sFile;
            // Only the part from the last slash on is compared, because the first eight entries
            // lie under /m and the dropped ones in the test's own folder.
            ASSERT_EQ("/" + p.ListText(i).toStdString() + ".mp3", path.substr(path.rfind('/')))
                << "step " << step << " row " << i;
        }
        if (expected != -3) {
            ASSERT_EQ(p.ListIndex(), expected) << "step " << step << " command " << command;
        }
    }
}

} // namespace
} // namespace zuvo::test
