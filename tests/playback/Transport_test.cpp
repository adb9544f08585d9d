/*
 * Drives the transport against a fake player and a fake panel, and checks which paths are opened
 * and which row ends up selected. While a medium plays, a step opens nothing itself: it stops the
 * medium, and the handler of the state change moves the selection on by one and opens that entry.
 * With the player closed no such event comes, so the step moves the selection directly. Several
 * tests set onOpen to Record so that a start or failure comes only when they fire it. The player()
 * accessor makes a new player when none is loaded, so checks after an unload read the players list
 * instead.
 */
#include "support/qt/PlaybackFixture.h"

namespace zuvo::test {
namespace {

using Transport_test = PlaybackFixture;

// With the selection at -1, Play falls back to entry 0 and must write that row to the panel,
// because the later advance counts from the selected row.
TEST_F(Transport_test, PlayWithNoSelectionPlaysTheFirstEntryAndSelectsIt) {
    fill(3);
    transport.Play();
    EXPECT_EQ(panel.index, 0);
    EXPECT_TRUE(screen().isVisible());
    ASSERT_EQ(player().opens(), std::vector<std::string>{path(0)});
    EXPECT_EQ(panel.timerInterval, Transport::PositionTimerMs);
}

TEST_F(Transport_test, PlayOnAnEmptyListOnlyPassesTheTrackerOption) {
    panel.options.ShowTracker = true;
    transport.Play();
    EXPECT_EQ(player().calls().back(), "ShowTracker=1");
    EXPECT_TRUE(player().opens().empty());
    EXPECT_FALSE(screen().isVisible());
    EXPECT_EQ(panel.index, -1);
}

// The transport reads full screen from the player's DisplaySize, so the test sets it there without
// a double click on the window.
TEST_F(Transport_test, PlayInFullScreenOpensTheEntryAndKeepsTheWindowHidden) {
    fill(2);
    panel.index = 1;
    player().SetDisplaySize(MediaPlayer::FullScreen);
    player().clearCalls();
    transport.Play();
    EXPECT_FALSE(screen().isVisible());
    EXPECT_EQ(player().opens(), std::vector<std::string>{path(1)});
}

TEST_F(Transport_test, TheListPlaysThroughAndWrapsWithOpeningFlagAroundEachAdvance) {
    fill(3);
    std::vector<bool> openingAtStart;
    transport.Play();
    // Connected only after Play, so the start of entry 0 is not recorded: five opens below, but
    // four flags.
    QObject::connect(&player(), &MediaPlayer::PlayStateChange, &player(), [&](int32_t, int32_t n) {
        if (n == MediaPlayer::Playing)
            openingAtStart.push_back(state.bOpening);
    });
    for (int i = 0; i < 4; ++i)
        player().fireEnd();
    EXPECT_EQ(player().opens(),
              (std::vector<std::string>{path(0), path(1), path(2), path(0), path(1)}));
    EXPECT_EQ(panel.index, 1);
    // The flag must be up during each automatic start, because the video window ignores an
    // application switch while it is set. It must be down again afterwards, or full screen would
    // go on ignoring switches.
    EXPECT_EQ(openingAtStart, std::vector<bool>(4, true));
    EXPECT_FALSE(state.bOpening);
}

TEST_F(Transport_test, ListDoubleClickPressesPlay) {
    fill(3);
    panel.index = 2;
    transport.ListDblClick();
    EXPECT_EQ(panel.pressPlayCount, 1);
    EXPECT_EQ(player().opens(), std::vector<std::string>{path(2)});
}

// Next and Previous while a medium plays act through Stop and the handler.
struct StepCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores: hence 4_9 for 4.9.
    const char* name;
    int count;
    int16_t from;
    double position;
    bool forward;
    int16_t playsNext; // -1: nothing opened
};

class TransportStep : public PlaybackFixture, public ::testing::WithParamInterface<StepCase> {};

// Previous puts the selection two back and lets the handler's advance add one. From 3 that is 1,
// then 2; from 0 in a list of five the result wraps to 4. Next leaves the selection alone, so the
// same advance takes 2 to 3 and 4 to 0.
TEST_P(TransportStep, LandsOnTheExpectedEntry) {
    const StepCase& c = GetParam();
    fill(c.count);
    panel.index = c.from;
    transport.Play();
    player().setPosition(c.position);
    player().clearCalls();
    c.forward ? transport.Next() : transport.Previous();
    if (c.playsNext < 0) {
        EXPECT_TRUE(player().opens().empty());
    } else {
        EXPECT_EQ(player().opens(), std::vector<std::string>{path(c.playsNext)});
        EXPECT_EQ(panel.index, c.playsNext);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WhilePlaying, TransportStep,
    ::testing::Values(StepCase{"NextMiddle", 5, 2, 1.0, true, 3},
                      StepCase{"NextFromLastWraps", 5, 4, 1.0, true, 0},
                      StepCase{"NextOneEntryReplaysIt", 1, 0, 1.0, true, 0},
                      StepCase{"PreviousFrom3", 5, 3, 1.0, false, 2},
                      StepCase{"PreviousFrom0WrapsToLast", 5, 0, 1.0, false, 4},
                      StepCase{"PreviousFrom1", 5, 1, 1.0, false, 0},
                      StepCase{"PreviousAt4_9GoesBack", 5, 3, 4.9, false, 2},
                      StepCase{"PreviousOneEntryRestartsIt", 1, 0, 1.0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is inclusive: 4.9 still goes back, 5.0 restarts. The single recorded call shows that
// the restart is a seek, with no Stop that would set off the advance.
TEST_F(Transport_test, PreviousFromFiveSecondsOnRestartsTheMedium) {
    fill(5);
    panel.index = 3;
    transport.Play();
    player().setPosition(5.0);
    player().clearCalls();
    transport.Previous();
    EXPECT_EQ(player().calls(), std::vector<std::string>{"CurrentPosition=0"});
    EXPECT_EQ(panel.index, 3);
}

// In a list of one, the step back has to leave the selection at -1 so that the advance of one
// lands on entry 0 again.
TEST_F(Transport_test, PreviousOnOneEntryPassesThroughNoSelection) {
    fill(1);
    transport.Play();
    player().setPosition(2.0);
    panel.indexWrites.clear();
    transport.Previous();
    EXPECT_EQ(panel.indexWrites, (std::vector<int16_t>{-1, 0}));
}

// Stopping a medium that is not playing gives no end of medium, so the handler never adds its one.
// Previous therefore leaves 3 - 2 = 1, and Next, which relies wholly on the handler, leaves the
// selection where it is.
TEST_F(Transport_test, StopWhilePausedOpensNothingAndPreviousLeavesTheSelectionTwoBack) {
    fill(5);
    panel.index = 3;
    transport.Play();
    player().setPlayState(MediaPlayer::Stopped);
    player().setPosition(1.0);
    player().clearCalls();
    transport.Previous();
    EXPECT_EQ(panel.index, 1);
    transport.Next();
    EXPECT_EQ(player().stopCount(), 2);
    EXPECT_TRUE(player().opens().empty());
    EXPECT_EQ(panel.index, 1);
}

// The handler takes only the change from 2 (playing) to 0 (stopped) as an end. A held medium is in
// state 1, so Play can resume it without a new open, and stopping it does not advance.
TEST_F(Transport_test, PlayResumesAHeldMediumAndNextStopsItWithoutAnAdvance) {
    fill(3);
    panel.index = 1;
    transport.Play();
    player().fireStart();
    player().pause();
    player().clearCalls();
    transport.Play();
    EXPECT_EQ(player().PlayState(), MediaPlayer::Playing);
    EXPECT_TRUE(player().opens().empty());
    EXPECT_EQ(panel.index, 1);

    // Held again, Next stops it: 1 to 0 is no end of a medium.
    player().pause();
    transport.Next();
    EXPECT_EQ(player().PlayState(), MediaPlayer::Stopped);
    EXPECT_TRUE(player().opens().empty());
    EXPECT_EQ(panel.index, 1);
}

TEST_F(Transport_test, EndOfMediumWithAnEmptyListClosesTheWindow) {
    fill(2);
    transport.Play();
    // The list is emptied behind the playing medium, so the advance has no row to go to and must
    // unload the window instead of opening something.
    state.files().Clear();
    panel.rows.clear();
    panel.index = -1;
    panel.visible = false;
    transport.Next(); // stops the medium; the handler finds no entry
    EXPECT_FALSE(holder.loaded());
    EXPECT_TRUE(panel.visible);
    // The one open is that of Play. It is read from the list because player() would create a
    // second player here.
    EXPECT_EQ(players.front()->opens().size(), 1u);
}

// While the player is closed, both move the selection themselves.
struct ClosedCase {
    const char* name;
    int count;
    int16_t from;
    bool forward;
    int16_t to;
};

class TransportClosedStep : public PlaybackFixture,
                            public ::testing::WithParamInterface<ClosedCase> {};

// No medium plays, so no event will finish the step and the whole move is made at once. Without a
// selection both directions go to entry 0, so Previous from -1 does not wrap to the last row. An
// empty list keeps -1.
TEST_P(TransportClosedStep, MovesTheSelectionWithWrapAndPlaysNothingWhileHidden) {
    const ClosedCase& c = GetParam();
    fill(c.count);
    panel.index = c.from;
    // Creates the player without opening anything, which is the closed state these cases need.
    player();
    c.forward ? transport.Next() : transport.Previous();
    EXPECT_EQ(panel.index, c.to);
    EXPECT_EQ(players.size(), 1u);
    EXPECT_TRUE(player().opens().empty());
    EXPECT_EQ(panel.pressPlayCount, 0);
}

INSTANTIATE_TEST_SUITE_P(WhileClosed, TransportClosedStep,
                         ::testing::Values(ClosedCase{"NextNone", 3, -1, true, 0},
                                           ClosedCase{"NextMiddle", 3, 1, true, 2},
                                           ClosedCase{"NextLast", 3, 2, true, 0},
                                           ClosedCase{"PreviousNone", 3, -1, false, 0},
                                           ClosedCase{"PreviousFirst", 3, 0, false, 2},
                                           ClosedCase{"PreviousMiddle", 3, 2, false, 1},
                                           ClosedCase{"NextEmpty", 0, -1, true, -1},
                                           ClosedCase{"PreviousEmpty", 0, -1, false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transport_test, NextOnAClosedPlayerWithAVisibleWindowRecreatesItInPlaceAndPlays) {
    fill(3);
    panel.index = 0;
    panel.options.Caption = true; // the new window's frame is not known before it shows
    onOpen = FakeMediaPlayer::OnOpen::Record;
    screen().show();
    // Far right: beyond what a 16-bit twip value holds.
    screen().Move(3000 * 15, 60 * 15, 400 * 15, 300 * 15);
    // The left edge asked for is 3000 * 15 = 45000 twips, over the 16-bit limit of 32767. The
    // place is read back before the step, so the new window is compared with what the old one
    // really had.
    const int left = screen().Left(), top = screen().Top();
    const int width = screen().Width(), height = screen().Height();
    FakeMediaPlayer* old = players.back();
    panel.options.ShowTracker = true;
    transport.Next();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_NE(players.back(), old);
    EXPECT_EQ(panel.pressPlayCount, 1);
    EXPECT_EQ(player().opens(), std::vector<std::string>{path(1)});
    // Loading the window writes this value before the transport uses the player, so it must be the
    // first call on the new one.
    EXPECT_EQ(player().calls().front(), "Member1028=120");
    EXPECT_TRUE(player().ShowTracker());
    EXPECT_TRUE(screen().isVisible());
    EXPECT_EQ(screen().Left(), left);
    EXPECT_EQ(screen().Top(), top);
    EXPECT_EQ(screen().Width(), width);
    EXPECT_EQ(screen().Height(), height);
}

// In full screen the window is hidden and Stop must not touch the player. Back in a visible window
// the same call unloads it and shows the panel.
TEST_F(Transport_test, StopClosesTheVisibleWindowAndDoesNothingInFullScreen) {
    fill(2);
    transport.Play();
    player().SetDisplaySize(MediaPlayer::FullScreen);
    screen().hide();
    transport.Stop();
    EXPECT_TRUE(holder.loaded());
    EXPECT_EQ(player().stopCount(), 0);

    player().SetDisplaySize(MediaPlayer::Stretched);
    screen().show();
    panel.visible = false;
    FakeMediaPlayer* old = players.back();
    transport.Stop();
    EXPECT_FALSE(holder.loaded());
    EXPECT_TRUE(panel.visible);
    // Its last events reach nobody: nothing else is opened.
    EXPECT_EQ(old->opens().size(), 1u);
    // Asking for a player after the unload has to build a second one; the stopped player is not
    // used again.
    player();
    EXPECT_EQ(players.size(), 2u);
}

TEST_F(Transport_test, CaptionNamesTheSelectionOnEveryChangeBeforeTheAdvance) {
    fill(2);
    panel.options.Caption = true;
    onOpen = FakeMediaPlayer::OnOpen::Record;
    transport.Play(); // the window was made before the selection was set
    EXPECT_EQ(screen().windowTitle(), "Screen : ");
    player().fireStart();
    EXPECT_EQ(screen().windowTitle(), "Screen : e0");
    panel.index = 1;
    // The title is written before the advance: it names row 1, which has just ended, while the
    // selection has already wrapped from 1 to 0.
    player().fireState(MediaPlayer::Stopped); // the end of e1
    EXPECT_EQ(screen().windowTitle(), "Screen : e1");
    EXPECT_EQ(panel.index, 0);
    panel.index = -1;
    player().fireState(MediaPlayer::Closed);
    EXPECT_EQ(screen().windowTitle(), "Screen : ");

    // With the option off the handler leaves the title alone, so the text of the previous step
    // stays although row 1 is selected.
    panel.options.Caption = false;
    panel.index = 1;
    player().fireStart();
    EXPECT_EQ(screen().windowTitle(), "Screen : ");
}

TEST_F(Transport_test, PlayStateChangeInFullScreenHidesThePanel) {
    fill(1);
    onOpen = FakeMediaPlayer::OnOpen::Record;
    transport.Play();
    player().SetDisplaySize(MediaPlayer::FullScreen);
    panel.visible = true;
    player().fireState(MediaPlayer::Stopped);
    EXPECT_FALSE(panel.visible);
}

// The start of a medium undoes the whole full screen state: display size, hidden panel, key filter
// and hidden window. Then the window is fitted to the video of 320 by 240 at 15 twips a pixel,
// giving 4920 by 3660 with the additions.
TEST_F(Transport_test, ReturnToSingleSizeLeavesFullScreenAndFitsTheWindow) {
    fill(2);
    panel.options.RepairToSingleSize = true;
    onOpen = FakeMediaPlayer::OnOpen::Record;
    transport.Play();
    screen().DblClick(1, 0, 0, 0); // into full screen
    ASSERT_TRUE(screen().keyboardHookInstalled());
    ASSERT_FALSE(panel.visible);
    player().fireStart();
    EXPECT_EQ(player().DisplaySize(), MediaPlayer::Stretched);
    EXPECT_TRUE(panel.visible);
    EXPECT_FALSE(screen().keyboardHookInstalled());
    EXPECT_TRUE(screen().isVisible());
    EXPECT_EQ(screen().Width(), 320 * 15 + 120);
    EXPECT_EQ(screen().Height(), 240 * 15 + 60);
}

TEST_F(Transport_test, WithoutReturnToSingleSizeAStartLeavesTheSizeAlone) {
    fill(1);
    onOpen = FakeMediaPlayer::OnOpen::Record;
    transport.Play();
    const QSize before = screen().size();
    player().clearCalls();
    player().fireStart();
    EXPECT_EQ(screen().size(), before);
    // A search with rfind from position 0 can match only at the start of the string, so this
    // rejects any call that sets the display size.
    for (const std::string& call : player().calls())
        EXPECT_EQ(call.rfind("DisplaySize", 0), std::string::npos) << call;
}

TEST_F(Transport_test, UnplayableEntriesAreSkippedAndAFullRoundOfFailuresStops) {
    fill(4);
    onOpen = FakeMediaPlayer::OnOpen::Record;
    transport.Play();
    player().fireFailed(path(0));
    player().fireFailed(path(1));
    player().fireStart(); // entry 2 plays: the count starts again
    player().fireEnd();   // entry 3
    player().fireFailed(path(3));
    // Entries 0 and 1 fail, 2 starts and ends, 3 fails, and the round wraps to 0. The start of 2
    // cleared the count, so only one failure stands against the limit of four.
    EXPECT_EQ(player().opens(),
              (std::vector<std::string>{path(0), path(1), path(2), path(3), path(0)}));
    EXPECT_TRUE(holder.loaded());

    // Every entry fails in turn: after four the window closes.
    player().setOnOpen(FakeMediaPlayer::OnOpen::Fail);
    player().fireFailed(path(0));
    EXPECT_FALSE(holder.loaded());
    EXPECT_TRUE(panel.visible);
    // The failure of 0 is the second in the row, then 1 and 2 are opened and fail as third and
    // fourth: 5 + 2 = 7 opens. Without the reset at entry 2 the window would have closed after
    // five.
    EXPECT_EQ(players.front()->opens().size(), 7u);
}

// Each failure is reported while Open is still running. Advancing from inside that report would
// nest one level for each entry, so the list is long enough to make such nesting matter.
TEST_F(Transport_test, AllEntriesFailingInsideOpenStopsWithoutRecursing) {
    fill(3000);
    onOpen = FakeMediaPlayer::OnOpen::Fail;
    transport.Play();
    EXPECT_FALSE(holder.loaded());
    EXPECT_EQ(players.front()->opens().size(), 3000u);
    EXPECT_FALSE(state.bOpening);

    // A new Play tries the whole round again.
    onOpen = FakeMediaPlayer::OnOpen::Start;
    transport.Play();
    EXPECT_TRUE(holder.loaded());
    EXPECT_EQ(player().PlayState(), MediaPlayer::Playing);
}

// Queueing comes last after a start, and the queued entry is counted from the selection with wrap:
// 2 after 1, then 0 after 2. When the list becomes empty the old queue must be cleared, or the
// player would go on to an entry that is gone.
TEST_F(Transport_test, TheEntryAfterTheSelectionIsQueuedWhileAMediumPlays) {
    fill(3);
    panel.index = 1;
    transport.Play();
    EXPECT_EQ(player().calls().back(), "QueueNext:" + path(2));
    player().fireEnd();
    EXPECT_EQ(player().calls().back(), "QueueNext:" + path(0));

    // The selection moved while playing: the panel asks for a new queue.
    panel.index = 0;
    transport.requeue();
    EXPECT_EQ(player().calls().back(), "QueueNext:" + path(1));
    state.files().Clear();
    panel.rows.clear();
    panel.index = -1;
    transport.requeue();
    EXPECT_EQ(player().calls().back(), "ClearQueue");

    player().clearCalls();
    // With nothing playing there is no medium to queue behind, so requeue must not call the player
    // at all.
    player().setPlayState(MediaPlayer::Stopped);
    transport.requeue();
    EXPECT_TRUE(player().calls().empty());
}

} // namespace
} // namespace zuvo::test
