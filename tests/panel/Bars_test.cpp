#include "support/qt/PanelFixture.h"

#include "panel/BarFrame.h"
#include "panel/PanelButton.h"

#include <QScreen>
#include <QTimer>

namespace zuvo::test {
namespace {

// Presses and drags on the bars go to the frames' inner areas, whose pixel
// y (or x) times 15 is the twip value the handlers get.
class Bars : public PanelFixture {
protected:
    void pressVolume(int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(control<BarFrame>(*panel, "picVolumeFrm")->inner(), b, Qt::NoModifier,
                          QPoint(2, y));
        QTest::mouseRelease(control<BarFrame>(*panel, "picVolumeFrm")->inner(), b, Qt::NoModifier,
                            QPoint(2, y));
    }
    void dragVolume(int fromY, int toY) {
        QWidget* w = control<BarFrame>(*panel, "picVolumeFrm")->inner();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, fromY));
        QMouseEvent move(QEvent::MouseMove, QPointF(2, toY), w->mapToGlobal(QPointF(2, toY)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, toY));
    }
    void pressPosition(int x) {
        QTest::mousePress(control<BarFrame>(*panel, "picPosition")->inner(), Qt::LeftButton,
                          Qt::NoModifier, QPoint(x, 2));
        QTest::mouseRelease(control<BarFrame>(*panel, "picPosition")->inner(), Qt::LeftButton,
                            Qt::NoModifier, QPoint(x, 2));
    }
    void dragPosition(int x) {
        QWidget* w = control<BarFrame>(*panel, "picPosition")->inner();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(0, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 2), w->mapToGlobal(QPointF(x, 2)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, 2));
    }
    QColor volumeColour() const { return control<BarFrame>(*panel, "picVolumeFrm")->labelColour(); }
};

TEST_F(Bars, VolumeAtLoadTakesTheLeftHighByteAndRewritesBothChannels) {
    sound.volume = 0x20008000u; // left 0x8000, right 0x2000
    load();
    EXPECT_EQ(sound.writes, (std::vector<uint32_t>{0x80008000u}));
    EXPECT_EQ(volumeColour(), QColor(255, 255, 0));
    EXPECT_EQ(volumeTop(*panel), 1920);
}

TEST_F(Bars, VolumePressesSetTheDeviceAndTheColour) {
    load();
    sound.writes.clear();
    const struct {
        const char* name;
        int fromY, toY;
        uint32_t word;
        QColor colour;
    } cases[] = {
        {"the very top", 0, 0, 0xFF00FF00u, QColor(255, 2, 0)},
        {"dragged past the top", 100, -40, 0xFF00FF00u, QColor(255, 2, 0)},
        {"dragged past the bottom", 100, 400, 0, QColor(0, 255, 0)},
        {"level 128 is pure yellow", 128, 128, 0x80008000u, QColor(255, 255, 0)},
        {"level 127", 129, 129, 0x7F007F00u, QColor(254, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dragVolume(c.fromY, c.toY);
        ASSERT_FALSE(sound.writes.empty());
        EXPECT_EQ(sound.writes.back(), c.word);
        EXPECT_EQ(volumeColour(), c.colour);
    }
    // The lowest pixel of the bar itself is not quite silence.
    pressVolume(control<BarFrame>(*panel, "picVolumeFrm")->inner()->height() - 1);
    EXPECT_EQ(sound.writes.back(), 0x05000500u);
}

TEST_F(Bars, OtherButtonsOnTheBarsChangeNothing) {
    load();
    sound.writes.clear();
    pressVolume(10, Qt::RightButton);
    pressVolume(10, Qt::MiddleButton);
    QWidget* w = control<BarFrame>(*panel, "picVolumeFrm")->inner();
    QMouseEvent hover(QEvent::MouseMove, QPointF(2, 50), w->mapToGlobal(QPointF(2, 50)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &hover);
    QMouseEvent both(QEvent::MouseMove, QPointF(2, 50), w->mapToGlobal(QPointF(2, 50)),
                     Qt::NoButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &both);
    EXPECT_TRUE(sound.writes.empty());
    player().setPosition(1);
    player().setDuration(10);
    QTest::mouseClick(control<BarFrame>(*panel, "picPosition")->inner(), Qt::RightButton,
                      Qt::NoModifier, QPoint(50, 2));
    EXPECT_EQ(positionWidth(*panel), 0);
    // Only the load's two option writes reached the player.
    EXPECT_EQ(optionCalls(), (std::vector<std::string>{"ShowTracker=0", "Mute=0"}));
}

TEST_F(Bars, WithoutASoundDeviceTheBarStillMovesAndColours) {
    sound.present = false;
    load();
    EXPECT_EQ(volumeTop(*panel), 3855); // nothing read: a silent bar
    pressVolume(0);
    EXPECT_EQ(volumeColour(), QColor(255, 2, 0));
    EXPECT_EQ(volumeTop(*panel), 0);
    EXPECT_TRUE(sound.writes.empty());
    EXPECT_EQ(sound.refusedWrites, 1); // the press; the load writes nothing unread
}

// A device that answers late: the load does not wait for it, and the level
// that arrives sets the bar and is written back, unless the user has set the
// volume meanwhile.
TEST_F(Bars, AVolumeThatArrivesLateSetsTheBarUnlessTheUserWasFirst) {
    sound.holdReads = true;
    sound.volume = 0x20008000u;
    load();
    EXPECT_EQ(volumeTop(*panel), 3855);
    EXPECT_EQ(volumeColour(), QColor(0, 255, 0));
    EXPECT_TRUE(sound.writes.empty());
    sound.answerReads();
    EXPECT_EQ(volumeTop(*panel), 1920);
    EXPECT_EQ(volumeColour(), QColor(255, 255, 0));
    EXPECT_EQ(sound.writes, (std::vector<uint32_t>{0x80008000u}));

    panel.reset();
    sound.writes.clear();
    load();
    pressVolume(0);
    sound.answerReads();
    EXPECT_EQ(volumeTop(*panel), 0);
    EXPECT_EQ(sound.writes, (std::vector<uint32_t>{0xFF00FF00u}));

    // An answer after the panel has gone reaches nothing.
    panel.reset();
    load();
    panel.reset();
    sound.answerReads();
}

TEST_F(Bars, TheVolumeBarFollowsTheDeviceWithoutWritingButNotItsOwnLateEchoes) {
    sound.volume = 0xFF00FF00u;
    load();
    sound.writes.clear();
    // Another program sets 0x4000 on both channels (level 64).
    sound.changeExternally(0x40004000u);
    EXPECT_EQ(panel->volumeLevel(), 64);
    EXPECT_EQ(volumeColour(), QColor(128, 255, 0));
    EXPECT_TRUE(sound.writes.empty());

    // A drag writes two levels; the device reports the first one back after
    // the second was written: the bar stays where the user left it.
    dragVolume(0, 128);
    ASSERT_GE(sound.writes.size(), 2u);
    const int now = panel->volumeLevel();
    sound.changeExternally(sound.writes.front());
    EXPECT_EQ(panel->volumeLevel(), now);
    const size_t written = sound.writes.size();
    sound.changeExternally(0x10001000u);
    EXPECT_EQ(panel->volumeLevel(), 16);
    EXPECT_EQ(sound.writes.size(), written);
}

TEST_F(Bars, PositionPressesSeekInProportion) {
    load();
    FakeMediaPlayer& p = player();
    p.setDuration(120);
    p.setPosition(3);
    pressPosition(0);
    EXPECT_EQ(p.calls().back(), "CurrentPosition=0");
    dragPosition(500); // past the right end
    EXPECT_EQ(positionWidth(*panel), 2655);
    EXPECT_EQ(p.calls().back(), "CurrentPosition=120");
    pressPosition(59); // 885 twips of 2655
    EXPECT_EQ(positionWidth(*panel), 885);
    EXPECT_EQ(p.calls().back(), "CurrentPosition=40");
}

TEST_F(Bars, ANegativePositionMovesTheBarButStopsTheTimerInsteadOfSeeking) {
    load();
    FakeMediaPlayer& p = player();
    p.setDuration(120);
    p.setPosition(-1);
    panel->SetTimerInterval(100);
    p.clearCalls();
    pressPosition(30);
    EXPECT_EQ(positionWidth(*panel), 450);
    EXPECT_TRUE(p.calls().empty());
    EXPECT_FALSE(control<QTimer>(*panel, "Timer1")->isActive());
}

TEST_F(Bars, TimerTickFollowsThePlayer) {
    load();
    FakeMediaPlayer& p = player();
    const struct {
        double position, duration;
        float width; // after the tick
        bool running;
    } cases[] = {
        {30, 120, 660, true},   // 663.75 twips on the pixel grid
        {120, 120, 2655, true}, // the end
        {0, 0, 2655, true},     // no length: the bar stays, the timer runs on
        {5, 0, 2655, true},     {0, 60, 0, true},
        {-1, 60, 0, false}, // nothing to follow: the timer stops
    };
    panel->SetTimerInterval(100);
    for (const auto& c : cases) {
        p.setPosition(c.position);
        p.setDuration(c.duration);
        QMetaObject::invokeMethod(control<QTimer>(*panel, "Timer1"), "timeout");
        EXPECT_EQ(positionWidth(*panel), c.width) << c.position << "/" << c.duration;
        EXPECT_EQ(control<QTimer>(*panel, "Timer1")->isActive(), c.running)
            << c.position << "/" << c.duration;
    }
}

// The bar as the display shows it, repainted in pieces as it moves: after
// each tick, however far and in whichever direction it moved, the blue
// reaches exactly the label's width and the face colour fills the rest.
TEST_F(Bars, TheDisplayShowsThePositionBarAtItsWidthAfterEveryTick) {
    frmControl& p = load();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    FakeMediaPlayer& pl = player();
    pl.setDuration(100);
    panel->SetTimerInterval(100);
    QWidget* inner = control<BarFrame>(p, "picPosition")->inner();
    const QPoint origin = inner->mapTo(&p, QPoint(0, 0));
    const int y = origin.y() + inner->height() / 2;
    const QColor blue(0, 0, 255), face(212, 208, 200);
    // Small steps, a jump, back, to the start, the end and back again.
    for (const double at : {10.0, 10.6, 11.2, 12.0, 50.0, 20.0, 0.0, 0.6, 100.0, 30.0}) {
        pl.setPosition(at);
        QMetaObject::invokeMethod(control<QTimer>(p, "Timer1"), "timeout");
        QCoreApplication::processEvents();
        const QImage shown = p.screen()->grabWindow(p.winId()).toImage();
        const int filled = control(p, "lblPosition")->width();
        for (int x = 0; x < inner->width(); ++x)
            ASSERT_EQ(shown.pixelColor(origin.x() + x, y), x < filled ? blue : face)
                << "at " << at << " s, pixel " << x << " of a bar " << filled << " wide";
    }
}

TEST_F(Bars, TimerRunsWhilePlaybackStartsAndMovesTheBar) {
    frmControl& panelRef = loadWith({"/m/a.mp3"});
    player().setOnOpen(FakeMediaPlayer::OnOpen::Start);
    player().setDuration(10);
    player().setPosition(5);
    panelRef.cmdPlay()->click();
    ASSERT_TRUE(control<QTimer>(panelRef, "Timer1")->isActive());
    EXPECT_EQ(control<QTimer>(panelRef, "Timer1")->interval(), 100);
    QTRY_COMPARE_WITH_TIMEOUT(positionWidth(panelRef), 1320.0f,
                              2000); // 1327.5 twips: 88.5 px, to even
}

} // namespace
} // namespace zuvo::test
