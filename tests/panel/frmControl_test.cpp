/*
 * Tests the panel window as a whole: where its controls sit, what its menus hold, the order of its
 * load steps, and how options, list and settings reach the player, the rows and the disk. A test
 * prepares playlist entries, settings text or fake stores, then makes and loads a panel, acts
 * through menu items, mouse events or direct calls, and reads the effect from widgets, recorded
 * calls or saved bytes. Hooks set before loading catch the panel half loaded. Tests that run
 * several turns reset the panel in each, so that a turn starts with a new one.
 */
#include "support/qt/PanelFixture.h"

#include "app/AppState.h"
#include "app/ListFiles.h"
#include "app/Settings.h"
#include "panel/BarFrame.h"
#include "panel/ClickLabel.h"
#include "panel/PanelButton.h"
#include "panel/PanelLayout.h"
#include "panel/RowsAhead.h"
#include "playback/ScreenHolder.h"
#include "playback/frmScreen.h"
#include "share/ZuvoShare.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QWindow>

namespace zuvo::test {
namespace {

using Panel = PanelFixture;

// A pixel is 15 twips, and each value is rounded by itself: a left of 2740 gives 182.67, so 183,
// and 184 with the border, while a width of 135 gives 9.
QRect twips(int left, int top, int width, int height) {
    auto px = [](int t) { return static_cast<int>(std::nearbyint(t / 15.0)); };
    // One pixel of border around the client area.
    return QRect(1 + px(left), 1 + px(top), px(width), px(height));
}

TEST_F(Panel, ControlsSitAtTheirTwipPlaces) {
    frmControl& p = load();
    // Both sides are rounded to whole pixels: 2990 / 15 is 199.33 and 4252 / 15 is 283.47.
    EXPECT_EQ(p.size(), QSize(199, 283)); // 2990 x 4252 twips outer
    EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(p.windowTitle(), "Zuvo");

    const struct {
        QWidget* control;
        QRect place;
    } cases[] = {
        {p.list1(), twips(60, 300, 2655, 3300)},
        {control<BarFrame>(p, "picPosition"), twips(60, 3660, 2655, 135)},
        {control<BarFrame>(p, "picVolumeFrm"), twips(2740, 300, 135, 3855)},
        {p.cmdReverse(), twips(60, 3870, 375, 285)},
        {p.cmdShuffle(), twips(420, 3870, 375, 285)},
        {p.cmdPlay(), twips(780, 3870, 375, 285)},
        {p.cmdForward(), twips(1140, 3870, 375, 285)},
        {control<PanelButton>(p, "cmdDel"), twips(1620, 3870, 375, 285)},
        {control<PanelButton>(p, "cmdDown"), twips(1980, 3870, 375, 285)},
        {control<PanelButton>(p, "cmdUp"), twips(2340, 3870, 375, 285)},
        {control<ClickLabel>(p, "lblEnd"), twips(2640, 30, 315, 285)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.control->geometry(), c.place) << c.control->objectName().toStdString();
    // The auto-sized labels keep their corner.
    EXPECT_EQ(control<ClickLabel>(p, "lblCustom")->pos(), twips(1920, 30, 0, 0).topLeft());
    // Width and height are passed as 0 because only the corner is read from the rectangle.
    EXPECT_EQ(control<ClickLabel>(p, "lblHelp")->pos(), twips(2220, 30, 0, 0).topLeft());
    EXPECT_EQ(control<ClickLabel>(p, "lblMin")->pos(), twips(2460, 90, 0, 0).topLeft());

    EXPECT_EQ(p.cmdShuffle()->text(), "■");
    EXPECT_EQ(control<PanelButton>(p, "cmdDel")->text(), "×");
    EXPECT_EQ(control<PanelButton>(p, "cmdDown")->text(), "▽");
    EXPECT_EQ(control<PanelButton>(p, "cmdUp")->text(), "△");
    EXPECT_EQ(control<PanelButton>(p, "cmdUp")->faceColour(), QColor(192, 192, 192));
    EXPECT_EQ(control<ClickLabel>(p, "lblCustom")->text(), "！");
    EXPECT_EQ(control<ClickLabel>(p, "lblHelp")->text(), "?");
    EXPECT_EQ(control<ClickLabel>(p, "lblMin")->text(), "-");
    EXPECT_EQ(control<ClickLabel>(p, "lblEnd")->text(), "×");
    EXPECT_EQ(control<ClickLabel>(p, "lblEnd")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_TRUE(control<ClickLabel>(p, "lblEnd")->font().bold());
    EXPECT_EQ(p.list1()->palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(p.list1()->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(control<BarFrame>(p, "picPosition")->labelColour(), QColor(0, 0, 255));
    EXPECT_EQ(positionWidth(p), 0);
    EXPECT_FALSE(control<QTimer>(p, "Timer1")->isActive());

    // Every control of the layout table sits where the table puts it and
    // shows what the table gives it.
    using PanelLayout::Kind;
    for (const PanelLayout::Control& c : PanelLayout::kControls) {
        SCOPED_TRACE(c.name);
        // Found by name as a plain QWidget, since the table mixes kinds of control. The cases
        // below cast to the class whose text or colour they read, and the fatal checks stop the
        // test before a null pointer is used.
        auto* control = p.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(control);
        const QRect place = twips(c.left, c.top, c.width, c.height);
        const QString caption = c.caption ? QString::fromUtf8(c.caption) : QString();
        switch (c.kind) {
        case Kind::List:
            EXPECT_EQ(control->geometry(), place);
            EXPECT_EQ(control->palette().color(QPalette::Base), QColor(c.back));
            EXPECT_EQ(control->palette().color(QPalette::Text), QColor(c.fore));
            break;
        case Kind::Frame:
            EXPECT_EQ(control->geometry(), place);
            break;
        // The label's place counts from its own frame and not from the window, so the border pixel
        // that twips() adds is taken off again.
        case Kind::FrameLabel:
            // The load gives the position its width and the volume its top.
            EXPECT_EQ(control->x(), place.x() - 1);
            EXPECT_EQ(control->height(), place.height());
            break;
        case Kind::Button: {
            auto* button = qobject_cast<PanelButton*>(control);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->geometry(), place);
            EXPECT_EQ(button->text(), caption);
            // A zero here means that the table gives the button no face colour, so there is
            // nothing to compare.
            if (c.back) {
                EXPECT_EQ(button->faceColour(), QColor(c.back));
            }
            break;
        }
        case Kind::Label:
        case Kind::AutoSizeLabel: {
            auto* label = qobject_cast<ClickLabel*>(control);
            ASSERT_TRUE(label);
            if (c.kind == Kind::Label) {
                EXPECT_EQ(label->geometry(), place);
            } else {
                // An auto-sized label may grow beyond its place but must cover all of it;
                // otherwise a press near its edge would reach the window behind.
                EXPECT_TRUE(label->geometry().contains(place));
            }
            EXPECT_EQ(label->pos(), place.topLeft());
            EXPECT_EQ(label->text(), caption);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(c.fore));
            break;
        }
        }
    }
}

// Shown, the window is made and mapped without its icon, whose sizes would
// all be converted and sent to the display first; it carries every size once
// it takes it.
TEST_F(Panel, TheWindowIsShownWithoutItsIconAndTakesItLater) {
    frmControl& p = make();
    p.showPanel();
    // windowHandle() is null until the native window has been created, so this is checked before
    // its icon is read.
    ASSERT_NE(p.windowHandle(), nullptr);
    EXPECT_TRUE(p.windowHandle()->icon().isNull());
    p.takeIcon();
    EXPECT_EQ(p.windowHandle()->icon().availableSizes(), appIcon().availableSizes());
}

TEST_F(Panel, MenusHoldEveryItemInOrder) {
    // One entry is needed so that the right click below has a row to hit.
    frmControl& p = loadWith({"/m/a.mp3"});
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // Each menu is made as it first opens: by its label, and by a right click
    // on a row.
    EXPECT_TRUE(p.findChildren<QMenu*>().isEmpty());
    QTest::mouseClick(control<ClickLabel>(p, "lblCustom"), Qt::LeftButton);
    // Hidden before the next click, because an open popup menu grabs the mouse.
    control<QMenu>(p, "mnPopupCustom")->hide();
    QTest::mouseClick(control<ClickLabel>(p, "lblHelp"), Qt::LeftButton);
    control<QMenu>(p, "mnpopupHelp")->hide();
    QTest::mouseClick(p.list1()->viewport(), Qt::RightButton, Qt::NoModifier,
                      p.list1()->visualRect(p.rows()->index(0)).center());
    control<QMenu>(p, "mnpopup")->hide();
    auto items = [](QMenu* m) {
        std::vector<std::string> out;
        // An item reads as "name:text", with "[x]" when it can be checked, whether or not it is
        // checked now. A separator gets no colon, so mn0 and mn1 stand alone in the lists below.
        for (QAction* a : m->actions())
            out.push_back(a->objectName().toStdString() + (a->isSeparator() ? "" : ":") +
                          a->text().toStdString() + (a->isVisible() ? "" : " (hidden)") +
                          (a->isCheckable() ? " [x]" : ""));
        return out;
    };
    using V = std::vector<std::string>;
    // The expected list is in parentheses because the preprocessor would otherwise take the commas
    // between its braces as separators of macro arguments.
    EXPECT_EQ(items(control<QMenu>(p, "mnpopup")),
              (V{"mnShuffleList:シャッフル", "mnMoveToTop:最も上に移動",
                 "mnMoveToBottom:最も下に移動", "mnDel:消去"}));
    EXPECT_EQ(items(control<QMenu>(p, "mnpopupHelp")),
              (V{"mnHelp:ヘルプ", "mnAbout:Zuvoについて"}));
    EXPECT_EQ(items(control<QMenu>(p, "mnPopupCustom")),
              (V{"mnCaption:タイトルバーを表示する [x]", "mnTopMost:常にTOPに表示する [x]",
                 "mnDispSize:シングルサイズに戻す [x]", "mnExtension:拡張子を表示する [x]",
                 "mnTracker:トラッカーを表示する (hidden) [x]", "mnMute:消音 [x]", "mn0",
                 "mnDefAll:リストを全て消去", "mn1", "mnLoad:ファイル読込", "mnSave:ファイル保存",
                 "mnRegist:関連付ける (hidden)"}));
    EXPECT_EQ(control<QMenu>(p, "mnpopup")->title(), "list1");
    EXPECT_EQ(control<QMenu>(p, "mnpopupHelp")->title(), "help");
    EXPECT_EQ(control<QMenu>(p, "mnPopupCustom")->title(), "Custom");
}

TEST_F(Panel, WithoutSettingsEveryOptionStartsOffAndNamesLoseTheirExtension) {
    frmControl& p = loadWith({"/m/clip.final.avi", "/m/README"});
    EXPECT_EQ(p.checkedOptions(), Options{});
    // These files need not exist: at load the names are cut from the path text, whereas switching
    // the extension option asks the file system.
    EXPECT_EQ(rowTexts(), (std::vector<QString>{"clip.final", "README"}));
    EXPECT_EQ(p.ListIndex(), -1);
    ASSERT_EQ(players.size(), 1u);
    // The player is told both options even when they are off.
    EXPECT_EQ(optionCalls(), (std::vector<std::string>{"ShowTracker=0", "Mute=0"}));
    EXPECT_FALSE(p.screens().get().isVisible()); // the video window exists, hidden
}

// Each settings key alone checks its own menu item, which the panel then
// reports as its own option.
TEST_F(Panel, EachSettingsKeyChecksItsOwnMenuItem) {
    const struct {
        const char* key;
        const char* item;
        bool Options::*field;
    } cases[] = {
        {"Caption", "mnCaption", &Options::Caption},
        {"TopMost", "mnTopMost", &Options::TopMost},
        {"RepairToSingleSize", "mnDispSize", &Options::RepairToSingleSize},
        {"ShowExtension", "mnExtension", &Options::ShowExtension},
        {"ShowTracker", "mnTracker", &Options::ShowTracker},
        {"Mute", "mnMute", &Options::Mute},
    };
    for (const auto& c : cases) {
        writeIni(std::string("[Zuvo]\n") + c.key + "=True\n");
        // The settings are read while a panel loads, so each key needs a new panel.
        panel.reset();
        players.clear();
        frmControl& p = load();
        // All six items are checked for each key, which catches a key that sets a neighbour's item
        // as well as its own. Comparing the item pointers is enough, as both come from this one
        // table.
        for (const auto& other : cases)
            EXPECT_EQ(p.findChild<QAction*>(other.item)->isChecked(), other.item == c.item)
                << c.key << " set, " << other.item << " read";
        Options only;
        only.*c.field = true;
        EXPECT_EQ(p.checkedOptions(), only) << c.key;
    }
}

TEST_F(Panel, LoadHandlerRunsItsStepsInOrder) {
    writeIni("[Zuvo]\nShowExtension=True\nRepairToSingleSize=True\nShowTracker=True\n"
             "Mute=True\nTopMost=True\nCaption=True\n");
    state->files().Add("/m/a.mp3", -1);
    // Only built here, not loaded, so that the hook below is in place before Load() makes the
    // player.
    make();
    // What the panel looks like when the video window is first made (step 8).
    Options optionsAtPlayer;
    // No real count is -1, so a hook that did not run cannot pass for one that saw zero.
    int volumeReadsAtPlayer = -1;
    int rowsAtPlayer = -1;
    onPlayerMade = [&](FakeMediaPlayer&) {
        optionsAtPlayer = panel->checkedOptions();
        volumeReadsAtPlayer = sound.reads;
        rowsAtPlayer = panel->ListCount();
    };
    panel->Load();
    Options all{true, true, true, true, true, true};
    EXPECT_EQ(optionsAtPlayer, all);   // step 3 before step 8
    EXPECT_EQ(volumeReadsAtPlayer, 1); // step 7 before step 8
    // The playlist already had its entry by then, so zero rows show that the list is filled after
    // the video window is made.
    EXPECT_EQ(rowsAtPlayer, 0);        // step 9 after step 8
    EXPECT_EQ(rowTexts(), (std::vector<QString>{"a.mp3"}));
    EXPECT_EQ(optionCalls(), (std::vector<std::string>{"ShowTracker=1", "Mute=1"}));
    EXPECT_EQ(players.size(), 1u);
    EXPECT_TRUE(classes.writes.empty()); // registered to this program already
}

// The step as the load handler makes it, and as the program makes it ahead
// while the panel is built.
TEST_F(Panel, LoadRegistersAgainUnlessTheCommandIsExactlyThisProgram) {
    const std::string exe = paths().exePath;
    for (const bool ahead : {false, true}) {
        // The empty value stands for a store with no registration. The third begins with the
        // program's whole path, so comparing just a prefix would wrongly accept it.
        for (const std::string& registered :
             {exe, std::string(), exe + "x", std::string("/APP/ZUVO")}) {
            classes = FakeClassStore();
            if (!registered.empty())
                registerListFiles(classes, registered);
            // Drops the writes of the set-up above, so that what is found later was written by the
            // load or the check made ahead.
            classes.writes.clear();
            panel.reset();
            players.clear();
            // Made only after the store holds its command, since the check may read the store as
            // soon as it exists.
            associationAhead.reset(ahead ? new AssociationCheckAhead(classes, exe) : nullptr);
            load();
            if (associationAhead)
                associationAhead->take(); // the store is the test's again
            const bool registeredAgain = !classes.writes.empty();
            EXPECT_EQ(registeredAgain, registered != exe) << registered << ", ahead " << ahead;
            // Where the command differed, the new registration must have replaced it with the
            // exact path.
            if (registered != exe) {
                EXPECT_EQ(GetOpenCommand(classes, "zvl", ""), exe);
            }
        }
    }
}

// Also when the step was made ahead: the load handler tells its outcome.
TEST_F(Panel, AFailedRegistrationIsReportedAfterTheOptionsAndBeforeTheVideoWindow) {
    writeIni("[Zuvo]\nMute=True\n");
    for (const bool ahead : {false, true}) {
        classes = FakeClassStore();
        classes.refuse(".zvl");
        panel.reset();
        players.clear();
        messages = FakeMessageBox();
        // The first turn's failure leaves this mark, which would keep the second turn from telling
        // its own.
        std::filesystem::remove(paths().exeFolder + "/.zuvo-association-failed");
        // The refusal is set before this, as the check may try to register as soon as it is made.
        associationAhead.reset(ahead ? new AssociationCheckAhead(classes, paths().exePath)
                                     : nullptr);
        make();
        // An impossible count, so that the later comparison with 0 fails if the hook did not run.
        size_t playersAtBox = 99;
        bool muteAtBox = false;
        // Runs while the box is being shown, in the middle of Load(), and so records which steps
        // came before it.
        messages.onShow = [&](const FakeMessageBox::Call&) {
            playersAtBox = players.size();
            muteAtBox = panel->checkedOptions().Mute;
        };
        panel->Load();
        ASSERT_EQ(messages.calls.size(), 1u) << ahead;
        EXPECT_EQ(messages.last().text, QString::fromUtf8(kRegistrationFailedText));
        EXPECT_EQ(messages.last().title, "Zuvo");
        EXPECT_EQ(messages.last().parent, panel.get());
        EXPECT_EQ(playersAtBox, 0u) << ahead; // step 4 before step 8
        EXPECT_TRUE(muteAtBox) << ahead;      // step 3 before step 4
        EXPECT_EQ(players.size(), 1u);
    }
}

// A registration that cannot succeed (say, a program path no desktop entry
// can hold) is told once, not at every start; the menu item still tells, and
// once a registration succeeds a later failure is told again.
TEST_F(Panel, AFailedRegistrationAtStartIsToldOnceUntilOneSucceeds) {
    classes = FakeClassStore();
    classes.refuse(".zvl");
    // Each start destroys the panel and makes another, so the knowledge that the failure was
    // already told has to outlive the panel.
    const auto start = [&] {
        panel.reset();
        make();
        panel->Load();
    };
    start();
    start();
    EXPECT_EQ(messages.calls.size(), 1u);
    // The item is hidden in the menu, but triggering its action still runs it, and it reports the
    // failure even after a start that kept quiet.
    control<QAction>(*panel, "mnRegist")->trigger();
    EXPECT_EQ(messages.calls.size(), 2u);

    classes.allow(".zvl");
    // Registering succeeds now, so no box is added and the count stays at 2. This success is also
    // what makes the next failure news again.
    start();
    EXPECT_EQ(GetOpenCommand(classes, "zvl", ""), paths().exePath);
    EXPECT_EQ(messages.calls.size(), 2u);

    classes = FakeClassStore(); // another program took the type, and it fails again
    classes.refuse(".zvl");
    start();
    ASSERT_EQ(messages.calls.size(), 3u);
    EXPECT_EQ(messages.last().text, QString::fromUtf8(kRegistrationFailedText));
}

TEST_F(Panel, OptionTogglesFlipTheirMarkAndReachThePlayerAndVideoWindow) {
    frmControl& p = load();
    // Loading has already sent options to the player; without this the lists below would begin
    // with those calls.
    player().clearCalls();
    control<QAction>(p, "mnMute")->trigger();
    control<QAction>(p, "mnTracker")->trigger(); // invisible, still runs from code
    EXPECT_EQ(optionCalls(), (std::vector<std::string>{"Mute=1", "ShowTracker=1"}));
    control<QAction>(p, "mnMute")->trigger();
    EXPECT_EQ(player().calls().back(), "Mute=0");

    control<QAction>(p, "mnTopMost")->trigger();
    EXPECT_TRUE(p.screens().get().windowFlags() & Qt::WindowStaysOnTopHint);
    control<QAction>(p, "mnTopMost")->trigger();
    EXPECT_FALSE(p.screens().get().windowFlags() & Qt::WindowStaysOnTopHint);
    // With the caption switched on, the video window must lose its frameless hint.
    control<QAction>(p, "mnCaption")->trigger();
    EXPECT_FALSE(p.screens().get().windowFlags() & Qt::FramelessWindowHint);
    control<QAction>(p, "mnDispSize")->trigger();
    // Mute and the top-most option were switched twice and are off again; caption, single size and
    // tracker were switched once, and the extension option not at all.
    const Options o = p.checkedOptions();
    EXPECT_TRUE(o.Caption && o.RepairToSingleSize && o.ShowTracker);
    EXPECT_FALSE(o.Mute || o.TopMost || o.ShowExtension);
    // The video window's flags changed several times, yet no second player may be made for it.
    EXPECT_EQ(players.size(), 1u);
}

TEST_F(Panel, ExtensionToggleRenamesRowsFromTheFileSystem) {
    const auto files = media({"One.Take.mp3", ".hidden.ogg"});
    frmControl& p = loadWith({files[0], files[1], dir.file("gone.avi"), dir.file("media")});
    // At load the path text alone counts, so the missing file and the folder have names too, and
    // ".hidden.ogg" just loses its extension.
    EXPECT_EQ(rowTexts(), (std::vector<QString>{"One.Take", ".hidden", "gone", "media"}));
    p.SetListIndex(2);
    control<QAction>(p, "mnExtension")->trigger();
    // Now the file system is asked, and it gives no name for a hidden file, a missing one or a
    // folder. Their rows go blank but stay in place.
    EXPECT_EQ(rowTexts(), (std::vector<QString>{"One.Take.mp3", "", "", ""}));
    EXPECT_EQ(p.ListIndex(), -1);
    control<QAction>(p, "mnExtension")->trigger();
    // Switching back asks the file system again, so the blank rows do not regain the names they
    // had at load.
    EXPECT_EQ(rowTexts(), (std::vector<QString>{"One.Take", "", "", ""}));
    EXPECT_EQ(state->files().Count(), 4);

    // Entries and rows are separate, so ShowData() is needed for the cleared playlist to empty the
    // list.
    state->files().Clear();
    p.ShowData();
    control<QAction>(p, "mnExtension")->trigger(); // an empty list stays empty
    EXPECT_EQ(p.ListCount(), 0);
    // This was the third switch: on, off, and on again.
    EXPECT_TRUE(p.checkedOptions().ShowExtension);
}

// The rows made ahead on the list's thread are the rows ShowData makes, in
// order, for a list long enough to be made on several threads.
TEST_F(Panel, RowsMadeAheadAreTheRowsShowDataMakes) {
    for (const bool showExtension : {false, true}) {
        SCOPED_TRACE(showExtension);
        panel.reset();
        state->files().Clear();
        // Two of every three paths have an inner dot and an extension, the third has neither.
        // Entry 1 shows as "1.a" or "1.a.mp3", and entry 3 as "3" under both options.
        for (int i = 0; i < 20000; ++i)
            state->files().Add("/m/" + std::to_string(i) + (i % 3 ? ".a.mp3" : ""), -1);
        writeIni(showExtension ? "[Zuvo]\r\nShowExtension=True\r\n" : "");
        // No panel exists at this point, so the extension option has to come from the settings
        // text written above.
        const RowsAhead ahead = RowsAhead::make(*state);
        EXPECT_EQ(ahead.showExtension, showExtension);
        load();
        ASSERT_EQ(ahead.rows.size(), panel->ListCount());
        EXPECT_TRUE(std::vector<QString>(ahead.rows.begin(), ahead.rows.end()) == rowTexts());
    }
}

// The load handler's ShowData takes rows made ahead only when they were made
// for its extension option and for as many entries; later ones make their own.
TEST_F(Panel, RowsMadeAheadAreTakenOnlyWhenTheyFit) {
    const struct {
        const char* what;
        bool madeWithExtension;
        int entriesAfter; // entries in the playlist when the panel loads
        bool taken;
    } cases[] = {
        {"made for this list", false, 2, true},
        {"made for the other extension option", true, 2, false},
        {"an entry added since", false, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel.reset();
        state->files().Clear();
        state->files().Add("/m/a.mp3", -1);
        state->files().Add("/m/b.mp3", -1);
        RowsAhead ahead;
        ahead.showExtension = c.madeWithExtension;
        // No path here could give these texts, so the rows show which source was used.
        ahead.rows = {"ahead 1", "ahead 2"};
        if (c.entriesAfter == 3)
            state->files().Add("/m/c.mp3", -1);
        // Handed over before loading, because the load's own ShowData() is what may take them;
        // load() then goes on with this same panel.
        make().setRowsAhead(ahead);
        load();
        const std::vector<QString> own = c.entriesAfter == 3 ? std::vector<QString>{"a", "b", "c"}
                                                             : std::vector<QString>{"a", "b"};
        const std::vector<QString> made = {"ahead 1", "ahead 2"};
        EXPECT_EQ(rowTexts(), c.taken ? made : own);
        EXPECT_EQ(panel->ListIndex(), -1);
        // The second call must build rows from the playlist even where the first took those made
        // ahead; otherwise later changes to the playlist would not show.
        panel->ShowData();
        EXPECT_EQ(rowTexts(), own) << "taken once";
    }
}

// A long list loaded with a tail still pending: the panel loads and shows
// its first rows, then takes the tail's entries and rows before it returns.
// What a message box during the load handler lets in first finds the whole
// list: a save (the session's, or the exit's) keeps every entry and the rows
// in step; a handed-over entry comes after the list's, before ShowData too.
TEST_F(Panel, AListTailJoinsThePanelBeforeAnythingElseRuns) {
    const auto files = media({"a.x.mp3", "b.mp3", "c"});
    std::string bytes;
    std::vector<QString> rows;
    // The three files take turns, and hiding the extension cuts only the last one, so the rows
    // repeat "a.x", "b", "c".
    for (int i = 0; i < 6000; ++i) {
        bytes += files[static_cast<size_t>(i) % 3] + "\r\n";
        rows.push_back(QString("abc").mid(i % 3, 1) + (i % 3 == 0 ? ".x" : ""));
    }
    writeBytes(dir.file("lists/long.zvl"), bytes);
    state->sListFolder = dir.file("lists");
    const auto handed = media({"handed.mp3"});
    enum class First { Shown, Saved, HandedOver, HandedOverBeforeShowData };
    for (const First first :
         {First::Shown, First::Saved, First::HandedOver, First::HandedOverBeforeShowData}) {
        SCOPED_TRACE(static_cast<int>(first));
        panel.reset();
        // The saving turn writes this same file, so each turn puts the full bytes back first.
        writeBytes(dir.file("lists/long.zvl"), bytes);
        // The short head makes LoadList() leave the rest of the 6000 entries in listTail. Without
        // a tail pending the turns would prove nothing, hence the fatal check below.
        state->listHead = 1000;
        std::string name = "long.zvl";
        LoadList(*state, name);
        ASSERT_NE(state->listTail, nullptr);
        std::vector<QString> expected = rows;
        switch (first) {
        case First::Shown:
            // No separate load() here: showPanel() loads the panel, shows it and takes the tail
            // before it returns.
            make().showPanel();
            break;
        case First::Saved:
            load();
            // The tail is still pending here. A save that did not take it in first would cut the
            // list file down to its head.
            EXPECT_LT(panel->ListCount(), 6000);
            panel->commitData();
            EXPECT_EQ(readBytes(dir.file("lists/long.zvl")), bytes);
            break;
        case First::HandedOver:
            load();
            // The tail has to join first, so that the handed-over entry becomes number 6001 and
            // does not land in the middle of the list.
            panel->takeHandover(handed, true);
            expected.push_back("handed");
            break;
        case First::HandedOverBeforeShowData:
            // No rows have been made yet, so the load that follows must show the head, the tail
            // and the handed-over entry together and in that order.
            make().takeHandover(handed, true);
            load();
            expected.push_back("handed");
            break;
        }
        EXPECT_EQ(state->listTail, nullptr);
        ASSERT_EQ(state->files().Count(), static_cast<int32_t>(expected.size()));
        if (expected.size() > rows.size()) {
            // The list's own first entry is still in front, so the hand-over added to the list and
            // did not replace it.
            EXPECT_EQ(state->files().begin()->sFile, files[0]);
        }
        // Rows and entries must agree whichever call brought the tail in; the count above covers
        // the entries, this the texts and their order.
        EXPECT_TRUE(rowTexts() == expected);
        EXPECT_EQ(panel->ListIndex(), -1);
    }
}

TEST_F(Panel, InvalidUtf8PathsShowReadablyAndKeepTheirBytes) {
    const std::string odd = dir.file("caf\xe9-\xff.mp3");
    // The file has to exist, because the extension switch at the end asks the file system for its
    // name.
    touch(odd);
    frmControl& p = loadWith({odd});
    const QString row = p.ListText(0);
    EXPECT_TRUE(row.startsWith("caf"));
    EXPECT_TRUE(row.contains(QChar(0xFFFD)));
    // The replacement characters belong to the row alone. The entry keeps the raw bytes, without
    // which the file could not be found again.
    EXPECT_EQ(state->files().Item(0)->sFile, odd);
    // The lookup must use the entry's bytes: a path made from the shown text would name no file,
    // and the row would go blank.
    control<QAction>(p, "mnExtension")->trigger();
    EXPECT_TRUE(p.ListText(0).endsWith(".mp3"));
}

TEST_F(Panel, CloseLabelSavesListAndSettingsThenEndsTheProcess) {
    const auto files = media({"a.mp3", "b.mp3"});
    state->sListFolder = dir.file("lists");
    frmControl& p = loadWith(files);
    control<QAction>(p, "mnMute")->trigger();
    control<QAction>(p, "mnExtension")->trigger();
    p.show();
    // One click runs the whole exit: the list and the settings are saved and the playlist is
    // released. The request to end is only counted here, so the test can go on and read the
    // results.
    QTest::mouseClick(control<ClickLabel>(p, "lblEnd"), Qt::LeftButton);
    EXPECT_EQ(exits, 1);
    // The list is saved in playlist order, one path to a line, with CR LF after the last one too.
    EXPECT_EQ(readBytes(dir.file("lists/default.zvl")), files[0] + "\r\n" + files[1] + "\r\n");
    EXPECT_EQ(ReadIniValue(*state, "Mute"), "True");
    EXPECT_EQ(ReadIniValue(*state, "ShowExtension"), "True");
    EXPECT_EQ(ReadIniValue(*state, "Caption"), "False");
    // This playlist was not loaded from a list file; it is saved as default.zvl, and that name is
    // kept as the last list.
    EXPECT_EQ(ReadIniValue(*state, "LastList"), "default.zvl");
    EXPECT_FALSE(state->hasFiles()); // released
}

TEST_F(Panel, ClosingTheWindowFromOutsideQuitsTheSameOrderlyWay) {
    const auto files = media({"a.mp3"});
    state->sListFolder = dir.file("lists");
    frmControl& p = loadWith(files);
    p.show();
    // Sends the panel a close event, as a request from the window manager does, instead of using
    // the panel's own label.
    p.close();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(readBytes(dir.file("lists/default.zvl")), files[0] + "\r\n");
    EXPECT_EQ(ReadIniValue(*state, "LastList"), "default.zvl");
}

// The session manager's request to keep the data saves as the exit does and
// leaves the program running.
TEST_F(Panel, CommitDataSavesListAndSettingsAndGoesOn) {
    const auto files = media({"a.mp3"});
    state->sListFolder = dir.file("lists");
    frmControl& p = loadWith(files);
    control<QAction>(p, "mnMute")->trigger();
    p.commitData();
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(readBytes(dir.file("lists/default.zvl")), files[0] + "\r\n");
    EXPECT_EQ(ReadIniValue(*state, "Mute"), "True");
    EXPECT_EQ(p.ListCount(), 1);
    // After an exit the playlist is released; here it must stay, since the program goes on using
    // it.
    EXPECT_TRUE(state->hasFiles());
}

TEST_F(Panel, LabelsPopUpTheirMenusAndMinimise) {
    frmControl& p = load();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QTest::mouseClick(control<ClickLabel>(p, "lblCustom"), Qt::LeftButton);
    EXPECT_TRUE(control<QMenu>(p, "mnPopupCustom")->isVisible());
    control<QMenu>(p, "mnPopupCustom")->hide();
    QTest::mouseClick(control<ClickLabel>(p, "lblHelp"), Qt::LeftButton);
    EXPECT_TRUE(control<QMenu>(p, "mnpopupHelp")->isVisible());
    control<QMenu>(p, "mnpopupHelp")->hide();
    // A right click on a label opens nothing.
    QTest::mouseClick(control<ClickLabel>(p, "lblCustom"), Qt::RightButton);
    // The menu was made by the earlier left click and then hidden, so it would be visible here if
    // a right click opened it.
    EXPECT_FALSE(control<QMenu>(p, "mnPopupCustom")->isVisible());
    QTest::mouseClick(control<ClickLabel>(p, "lblMin"), Qt::LeftButton);
    EXPECT_TRUE(p.isMinimized());
    // Minimising must not run the exit.
    EXPECT_EQ(exits, 0);
}

// Whatever the font makes of the text, a press anywhere in a label's
// rectangle reaches the label, never the window behind it (which would drag).
TEST_F(Panel, EachLabelTakesPressesOverItsWholeRectangle) {
    frmControl& p = load();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    const struct {
        ClickLabel* label;
        QRect place;
    } cases[] = {
        {control<ClickLabel>(p, "lblCustom"), twips(1920, 30, 315, 285)},
        {control<ClickLabel>(p, "lblHelp"), twips(2220, 30, 165, 285)},
        {control<ClickLabel>(p, "lblMin"), twips(2460, 90, 180, 195)},
        {control<ClickLabel>(p, "lblEnd"), twips(2640, 30, 315, 285)},
    };
    // Neighbours can share a column: "！" starts at pixel 129 and is 21 wide, so it ends at 149,
    // where "?" begins. Taking a pixel off the sides keeps each tried point in one label.
    for (const auto& c : cases) {
        const std::string name = c.label->objectName().toStdString();
        // The labels' rectangles touch; each is tried inside its neighbours'.
        const QRect inner = c.place.adjusted(1, 0, -1, -1);
        // childAt() gives the topmost child at a point, or null where only the window itself is,
        // so a label that covered too little would fail here.
        for (const QPoint at : {inner.topLeft(), inner.topRight(), inner.bottomLeft(),
                                inner.bottomRight(), inner.center()})
            EXPECT_EQ(p.childAt(at), c.label) << name << " at " << at.x() << "," << at.y();
    }
    // The far corner of "！" opens its menu.
    const QPoint corner =
        control<ClickLabel>(p, "lblCustom")->mapFromParent(twips(1920, 30, 315, 285).bottomRight());
    // In the label's own coordinates this corner is (20, 18), the last pixel of its 21 by 19
    // place.
    QTest::mouseClick(control<ClickLabel>(p, "lblCustom"), Qt::LeftButton, Qt::NoModifier, corner);
    EXPECT_TRUE(control<QMenu>(p, "mnPopupCustom")->isVisible());
    control<QMenu>(p, "mnPopupCustom")->hide();
}

TEST_F(Panel, DraggingTheBackgroundMovesTheWindowButControlsDoNot) {
    frmControl& p = load();
    p.move(100, 100);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // Presses, moves by (30, 20) and releases, and returns how far the window itself went: the
    // full step if the press started a drag, zero if a control took it.
    auto drag = [&p](QWidget* on, QPoint from) {
        const QPoint start = p.pos();
        QTest::mousePress(on, Qt::LeftButton, Qt::NoModifier, from);
        const QPoint to = from + QPoint(30, 20);
        // The move is built by hand so that it reports the left button as held; a move has no
        // button of its own, hence NoButton.
        QMouseEvent move(QEvent::MouseMove, to, on->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(on, &move);
        QTest::mouseRelease(on, Qt::LeftButton, Qt::NoModifier, to);
        return p.pos() - start;
    };
    EXPECT_EQ(drag(&p, QPoint(60, 10)), QPoint(30, 20));   // the logo's corner
    // The position bar ends at pixel 253 and the buttons start at 259, so 255 lies on bare
    // background.
    EXPECT_EQ(drag(&p, QPoint(100, 255)), QPoint(30, 20)); // between list and buttons
    // The list receives its mouse events through its viewport and the position bar is covered by
    // its inner label, so those are pressed instead of the outer widgets.
    for (QWidget* control :
         {static_cast<QWidget*>(control<ClickLabel>(p, "lblCustom")),
          static_cast<QWidget*>(control<ClickLabel>(p, "lblEnd")), p.list1()->viewport(),
          static_cast<QWidget*>(p.cmdPlay()), control<BarFrame>(p, "picPosition")->inner(),
          static_cast<QWidget*>(control<BarFrame>(p, "picVolumeFrm"))})
        EXPECT_EQ(drag(control, QPoint(1, 1)), QPoint(0, 0)) << control->objectName().toStdString();
    // lblEnd was pressed at (1, 1) and released at (31, 21), outside its 21 by 19 pixels, and that
    // must not count as the click that quits.
    EXPECT_EQ(exits, 0);
}

TEST_F(Panel, HelpItemHandsTheHelpPageToTheOpener) {
    writeBytes(dir.file("app/doc/readme.htm"), "<html></html>");
    frmControl& p = load();
    control<QAction>(p, "mnHelp")->trigger();
    // Fatal, because the next line reads the first target. Only the end of the path is compared,
    // since its front is the test's own folder.
    ASSERT_EQ(opener.targets.size(), 1u);
    EXPECT_TRUE(opener.targets[0].endsWith("doc/readme.htm"));
}

TEST_F(Panel, RendersToAPicture) {
    const auto files = media({"Opening Theme.mp3", "ビデオ.mkv", "third.ogg"});
    frmControl& p = loadWith(files);
    p.SetListIndex(1);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    const QImage shot = p.grab().toImage();
    // An image from grab() is measured in device pixels, so this size also confirms a scale of 1,
    // on which the fixed points below rely.
    ASSERT_EQ(shot.size(), QSize(199, 283));
    EXPECT_TRUE(shot.save(QStringLiteral(ZUVO_BINARY_DIR "/panel.png")));
    // The border, the back colour beside the picture, the list's black, the
    // volume bar's colour for the device's full volume.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0, 0, 0));
    // Column 198 is the border, so 197 is the last column inside it.
    EXPECT_EQ(shot.pixelColor(197, 150), QColor(128, 128, 255));
    // The list covers rows 21 to 240, and its three entries are at the top, so this point shows
    // the bare back colour.
    EXPECT_EQ(shot.pixelColor(100, 200), QColor(0, 0, 0));
    // The volume frame spans columns 184 to 192. Full volume is level 255, for which the colour
    // scale gives (255, 2, 0).
    EXPECT_EQ(shot.pixelColor(186, 150), QColor(255, 2, 0));
    // The picture is violet rather than grey.
    const QColor bg = shot.pixelColor(110, 280);
    // The point lies below the buttons, which end at row 277, and above the border at 282, so
    // nothing but the picture is there.
    EXPECT_GT(bg.blue(), bg.red() + 50);
}

} // namespace
} // namespace zuvo::test
