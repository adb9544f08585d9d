/*
 * Exercises the video window: loading and unloading, title bar, size, stacking, mouse, full screen
 * and the reaction to an application switch. Tests call the window's handlers or fire mouse events
 * from the fake player, then read the window, the recorded player calls and the panel's
 * visibility. Loading reads the options, so a test about loading sets them before its first use of
 * screen(). Full screen is one state held in four places: display size, hidden window, hidden
 * panel and installed key filter; entering and leaving must change them together. Sizes are in
 * twips, 15 to a pixel.
 */
#include "support/qt/PlaybackFixture.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTest>

namespace zuvo::test {
namespace {

using frmScreen_test = PlaybackFixture;

int captionHeight() {
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// A nonzero hPrevWndProc marks the filter as installed. Unload must reset it and show the panel,
// and a later load must install it again.
TEST_F(frmScreen_test, LoadInstallsTheFilterSetsMember1028AndUnloadPutsItBack) {
    fill(2);
    panel.index = 1;
    panel.options.Caption = true;
    screen();
    EXPECT_NE(state.hPrevWndProc, 0);
    EXPECT_EQ(player().member1028(), 120.0);
    EXPECT_EQ(screen().windowTitle(), "Screen : e1");
    EXPECT_FALSE(screen().isVisible());

    panel.visible = false;
    holder.Unload();
    EXPECT_EQ(state.hPrevWndProc, 0);
    EXPECT_TRUE(panel.visible);
    EXPECT_FALSE(holder.loaded());

    screen();
    EXPECT_NE(state.hPrevWndProc, 0);
    holder.restoreWndProc(); // QuitApp's first step
    EXPECT_EQ(state.hPrevWndProc, 0);
}

TEST_F(frmScreen_test, EnableCaptionRemovesOrAddsTheTitleBarAndChangesHeightByTheMetric) {
    screen().Move(1500, 1500, 4500, 4500);
    const int n = captionHeight();
    panel.options.Caption = false;
    screen().EnableCaption();
    EXPECT_TRUE(screen().windowFlags().testFlag(Qt::FramelessWindowHint));
    // The style's metric goes into the twip height as it is. Adding 7 before the integer division
    // rounds to the nearest multiple of 15: with a metric of 24, 4500 - 24 + 7 = 4483 gives 298 *
    // 15 = 4470.
    EXPECT_EQ(screen().Height(), (4500 - n + 7) / 15 * 15);
    EXPECT_EQ(screen().Width(), 4500);

    panel.options.Caption = true;
    panel.rows << "clip";
    panel.index = 0;
    const int before = screen().Height();
    screen().EnableCaption();
    EXPECT_FALSE(screen().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(screen().windowTitle(), "Screen : clip");
    EXPECT_EQ(screen().Height(), (before + n + 7) / 15 * 15);
}

// With the caption off at load the title has neither separator nor entry name, unlike the form
// \"Screen : e1\".
TEST_F(frmScreen_test, ANewWindowWithTheCaptionOffHasNoTitleBar) {
    panel.options.Caption = false;
    EXPECT_TRUE(screen().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(screen().windowTitle(), "Screen");
}

TEST_F(frmScreen_test, ResizeStretchesThePlayerOverTheInnerAreaAndAppliesTopMost) {
    screen().show();
    screen().Move(1500, 1500, 6000, 4500);
    screen().Resize();
    EXPECT_EQ(screen().playerLeft(), 0);
    EXPECT_EQ(screen().playerWidth(), screen().ScaleWidth());
    EXPECT_EQ(screen().playerHeight(), screen().ScaleHeight());
    EXPECT_FALSE(screen().windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    panel.options.TopMost = true;
    screen().MouseMove(0, 0, 5, 5); // windowed: lays out again
    EXPECT_TRUE(screen().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, so applying TopMost has to show it again.
    EXPECT_TRUE(screen().isVisible());
    panel.options.TopMost = false;
    screen().SetZOrder();
    EXPECT_FALSE(screen().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A maximised window keeps its flags even when the option is on. The option takes effect at the
// next LostFocus after the window is back to normal.
TEST_F(frmScreen_test, TopMostIsLeftAloneWhileMaximisedAndLostFocusNeedsTheOption) {
    screen().show();
    screen().LostFocus();
    EXPECT_FALSE(screen().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    panel.options.TopMost = true;
    screen().setWindowState(Qt::WindowMaximized);
    screen().SetZOrder();
    screen().LostFocus();
    EXPECT_FALSE(screen().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    screen().setWindowState(Qt::WindowNoState);
    screen().LostFocus();
    EXPECT_TRUE(screen().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(frmScreen_test, MouseMoveInFullScreenChangesNothing) {
    screen().DblClick(1, 0, 0, 0);
    // Kept to show that a mouse move in full screen does not run the layout, which would shrink
    // the player to the inner area of the hidden window.
    const QRect placed = player().control()->geometry();
    panel.options.TopMost = true;
    screen().MouseMove(0, 0, 1, 1);
    EXPECT_EQ(player().control()->geometry(), placed);
    EXPECT_FALSE(screen().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(frmScreen_test, LeftClickTogglesThePanelOnlyWhenTheWindowWasNotDragged) {
    screen().show();
    // Far right, beyond what 16-bit twips hold.
    screen().Move(2500 * 15, 100 * 15, 4500, 4500);
    player().fireMouseDown(1);
    player().fireClick(1);
    EXPECT_FALSE(panel.visible);
    player().fireMouseDown(1);
    player().fireClick(1);
    EXPECT_TRUE(panel.visible);

    player().fireMouseDown(1);
    // A shift of 300 twips, 20 pixels, between press and release. The click handler must see that
    // the window is no longer where it was pressed and leave the panel alone.
    screen().SetLeft(screen().Left() + 300); // dragged
    player().fireClick(1);
    EXPECT_TRUE(panel.visible);

    // Buttons other than left and right do nothing; a press of another
    // button is not a MouseDown for the test.
    panel.visibilityWrites.clear();
    // The last left press is over, so this right press must not count as the start of a new click.
    // The middle click and the right double click after it have to leave both panel and display
    // size unchanged.
    player().fireMouseDown(2);
    player().fireClick(4);
    player().fireDblClick(2);
    EXPECT_TRUE(panel.visibilityWrites.empty());
    EXPECT_EQ(player().DisplaySize(), MediaPlayer::Stretched);
}

TEST_F(frmScreen_test, DraggingTheVideoMovesTheWindowAndTheReleaseIsNoClick) {
    screen().show();
    screen().Move(300 * 15, 200 * 15, 4500, 4500);
    const QPoint start = screen().pos();
    const QPoint press = player().control()->mapToGlobal(QPoint(20, 20));
    // The real cursor is placed as well as the event fired, so that the window can follow the
    // pointer on the screen while it moves itself under it.
    QCursor::setPos(press);
    player().fireMouseDown(1, 20, 20);
    QCursor::setPos(press + QPoint(40, 30));
    player().fireMouseMove(1, 60, 50);
    EXPECT_EQ(screen().pos(), start + QPoint(40, 30));
    player().fireClick(1);
    EXPECT_TRUE(panel.visible);

    // Where the window manager reports the move late, the window may still
    // read its old place when the button comes up.
    player().fireMouseDown(1, 20, 20);
    QCursor::setPos(press + QPoint(80, 0));
    player().fireMouseMove(1, 100, 20);
    // Puts the window back to its place at the second press. Comparing places alone would now find
    // no drag and toggle the panel, so the drag itself has to be remembered until the release.
    screen().move(start + QPoint(40, 30));
    player().fireClick(1);
    EXPECT_TRUE(panel.visible);

    // Small movements under the drag distance are still a click.
    const QPoint pressAgain = player().control()->mapToGlobal(QPoint(20, 20));
    player().fireMouseDown(1, 20, 20);
    QCursor::setPos(pressAgain + QPoint(1, 1));
    player().fireMouseMove(1, 21, 21);
    player().fireClick(1);
    EXPECT_FALSE(panel.visible);
}

TEST_F(frmScreen_test, DoubleClickEntersAndLeavesFullScreenWithTheKeyFilter) {
    screen().show();
    screen().DblClick(1, 0, 0, 0);
    EXPECT_EQ(player().DisplaySize(), MediaPlayer::FullScreen);
    EXPECT_FALSE(panel.visible);
    EXPECT_FALSE(screen().isVisible());
    EXPECT_TRUE(screen().keyboardHookInstalled());
    const QSize scr = screen().screen()->size();
    // The player is made larger than the screen and rounded to whole pixels. For a screen 800
    // wide: 12000 + 1000 + 7 = 13007, which gives 867 * 15 = 13005.
    EXPECT_EQ(screen().playerWidth(), (scr.width() * 15 + 1000 + 7) / 15 * 15);
    EXPECT_EQ(screen().playerHeight(), (scr.height() * 15 + 500 + 7) / 15 * 15);

    // Keys still reach their window while the filter is installed.
    QLineEdit edit;
    edit.show();
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(edit.text(), "ab");

    screen().DblClick(1, 0, 0, 0);
    EXPECT_EQ(player().DisplaySize(), MediaPlayer::Stretched);
    EXPECT_TRUE(panel.visible);
    EXPECT_TRUE(screen().isVisible());
    EXPECT_FALSE(screen().keyboardHookInstalled());
    EXPECT_EQ(screen().playerWidth(), screen().ScaleWidth());
}

// The player is first brought to the size of the video so that the window can be fitted to it,
// then set back to stretching. The last recorded write, 4, is Stretched; ending on another value
// would leave the video no longer following the window.
TEST_F(frmScreen_test, RightClickFitsTheWindowToTheVideoLeavingFullScreenFirst) {
    screen().show();
    player().clearCalls();
    player().fireClick(2);
    EXPECT_EQ(screen().Width(), 320 * 15 + 120);
    EXPECT_EQ(screen().Height(), 240 * 15 + 60);
    EXPECT_EQ(player().DisplaySize(), MediaPlayer::Stretched);
    EXPECT_FALSE(player().AutoSize());
    EXPECT_EQ(player().calls(),
              (std::vector<std::string>{"AutoSize=1", "DisplaySize=0", "DisplaySize=0",
                                        "AutoSize=0", "DisplaySize=4"}));
    EXPECT_EQ(screen().playerWidth(), screen().ScaleWidth());
    EXPECT_TRUE(panel.visible);

    // A second video of another shape shows that the fit uses the current size: 640 * 15 + 120 =
    // 9720 and 360 * 15 + 60 = 5460. This time the click comes in full screen, which has to be
    // left first.
    videoSize = {640, 360};
    player().setVideoSize(videoSize);
    screen().DblClick(1, 0, 0, 0);
    player().fireClick(2);
    EXPECT_FALSE(screen().keyboardHookInstalled());
    EXPECT_TRUE(screen().isVisible());
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(screen().Width(), 640 * 15 + 120);
    EXPECT_EQ(screen().Height(), 360 * 15 + 60);
}

// Reports the application's activation as the platform does, then lets it
// settle.
void reportActivation(const std::vector<Qt::ApplicationState>& states) {
    // The states are sent with no wait between them, so inactive followed by active is a gap
    // shorter than the settling time.
    for (Qt::ApplicationState s : states) {
        QApplicationStateChangeEvent change(s);
        QCoreApplication::sendEvent(qApp, &change);
    }
    // The window decides only after the settling time, so the wait runs 100 ms past it before the
    // caller checks anything.
    QTest::qWait(frmScreen::ActivationSettleMs + 100);
}

// The application switch leaves full screen only once the medium has begun
// and while the auto-advance is not opening a file. A gap in the activation
// that settles back (one window of Zuvo's giving way to another) is no
// switch.
struct SwitchCase {
    const char* name;
    double position;
    bool opening;
    std::vector<Qt::ApplicationState> reports;
    bool leaves;
};

class frmScreenSwitch : public PlaybackFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(frmScreenSwitch, LeavesFullScreenOnlyWhenTheMediumHasBegun) {
    const SwitchCase& c = GetParam();
    screen().show();
    // Starts from an active application, so that the inactive report that follows is a real
    // change.
    reportActivation({Qt::ApplicationActive});
    screen().DblClick(1, 0, 0, 0);
    player().setPosition(c.position);
    state.bOpening = c.opening;
    reportActivation(c.reports);
    // Lowered only after the wait inside reportActivation, because the flag must still be up when
    // the window decides.
    state.bOpening = false;
    EXPECT_EQ(screen().isVisible(), c.leaves);
    EXPECT_EQ(panel.visible, c.leaves);
    EXPECT_EQ(screen().keyboardHookInstalled(), !c.leaves);
    EXPECT_EQ(player().DisplaySize(), c.leaves ? MediaPlayer::Stretched : MediaPlayer::FullScreen);
}

constexpr auto kActive = Qt::ApplicationActive;
constexpr auto kInactive = Qt::ApplicationInactive;

INSTANTIATE_TEST_SUITE_P(
    ApplicationSwitch, frmScreenSwitch,
    ::testing::Values(SwitchCase{"Playing", 3.0, false, {kInactive}, true},
                      SwitchCase{"NotBegun", 0.0, false, {kInactive}, false},
                      SwitchCase{"Opening", 3.0, true, {kInactive}, false},
                      SwitchCase{"GapBetweenOwnWindows", 3.0, false, {kInactive, kActive}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(frmScreen_test, AnApplicationSwitchWhileWindowedChangesNothing) {
    screen().show();
    player().setPosition(3.0);
    // Leaving full screen would show the panel, so it is hidden first to make a wrong reaction
    // visible. The position of 3.0 rules out that the switch is ignored merely because the medium
    // has not begun.
    panel.visible = false;
    reportActivation({Qt::ApplicationInactive, Qt::ApplicationActive});
    reportActivation({Qt::ApplicationInactive});
    EXPECT_FALSE(panel.visible);
    EXPECT_TRUE(screen().isVisible());
}

// The panel comes back only if the window is hidden, since otherwise the user would be left with
// neither. With the window showing, the panel keeps the state it had.
TEST_F(frmScreen_test, TheClosedFullScreenDisplayShowsThePanelWhileTheWindowIsHidden) {
    screen().show();
    screen().DblClick(1, 0, 0, 0);
    player().fireFullScreenClosed();
    EXPECT_TRUE(panel.visible);

    screen().show();
    panel.visible = false;
    player().fireFullScreenClosed();
    EXPECT_FALSE(panel.visible);
}

// Closing by the title bar has to take the same path as Unload: filter removed, panel shown,
// holder empty.
TEST_F(frmScreen_test, ClosingTheWindowFromItsTitleBarUnloadsIt) {
    fill(1);
    transport.Play();
    panel.visible = false;
    screen().close();
    EXPECT_FALSE(holder.loaded());
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(state.hPrevWndProc, 0);
    // Runs the pending deletions, so the count below also covers what the dying window and player
    // still do: none of it may create another player.
    flushDeletes();
    EXPECT_EQ(players.size(), 1u);
}

} // namespace
} // namespace zuvo::test
