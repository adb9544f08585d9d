#include "platform/mpv/MpvEmbedWidget.h"
#include "platform/mpv/MpvEngine.h"
#include "platform/mpv/MpvGlVideo.h"
#include "playback/MediaPlayer1.h"
#include "support/TempDir.h"
#include "support/qt/Media.h"
#include "support/qt/MpvPlayer.h"
#include "support/qt/WaitUntil.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace zuvo {
namespace {

using Change = std::pair<int, int>;

using zuvo::test::waitUntil;

// Lets queued events run for a while, to show that nothing more comes.
void settle(int ms = 300) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A player with its state changes and failures recorded.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        QObject::connect(&player, &MediaPlayer::PlayStateChange,
                         [this](int32_t from, int32_t to) { changes.emplace_back(from, to); });
        QObject::connect(&player, &MediaPlayer::mediaFailed,
                         [this](const QString& path) { failed.push_back(path.toStdString()); });
    }
    bool saw(Change c) const {
        return std::find(changes.begin(), changes.end(), c) != changes.end();
    }
    bool everPlayedSince(size_t from) const {
        for (size_t i = from; i < changes.size(); ++i)
            if (changes[i].second == MediaPlayer::Playing)
                return true;
        return false;
    }
    void openAndPlay(const std::string& path) {
        player.Open(path);
        ASSERT_TRUE(waitUntil([&] { return player.PlayState() == MediaPlayer::Playing; }));
    }

    std::shared_ptr<MpvEngine> mpv;
    std::unique_ptr<MediaPlayer1> owned = test::makeMpvPlayer(test::silentMpv(), &mpv);
    MediaPlayer1& player = *owned;
    std::vector<Change> changes;
    std::vector<std::string> failed;
};

TEST_F(PlayerTest, FreshPlayerIsClosedAndStartsNoEngine) {
    EXPECT_EQ(player.PlayState(), MediaPlayer::Closed);
    EXPECT_EQ(player.CurrentPosition(), -1.0);
    player.SetMute(true);
    player.SetShowTracker(true);
    player.setMember1028(120.0);
    player.control();
    EXPECT_EQ(mpv->handle(), nullptr);
    EXPECT_TRUE(player.Mute());
}

TEST_F(PlayerTest, MediumLoadsPlaysAndEnds) {
    openAndPlay(test::media().clip);
    EXPECT_EQ(changes, (std::vector<Change>{{6, 0}, {0, 2}}));
    EXPECT_NEAR(player.Duration(), 2.0, 0.1);
    EXPECT_EQ(player.videoSize(), QSize(64, 48));
    ASSERT_TRUE(waitUntil([&] { return player.CurrentPosition() > 0.3; }));
    ASSERT_TRUE(waitUntil([&] { return player.PlayState() == MediaPlayer::Stopped; }));
    EXPECT_EQ(changes, (std::vector<Change>{{6, 0}, {0, 2}, {2, 0}}));
    EXPECT_TRUE(failed.empty());
    settle();
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(PlayerTest, PauseHoldsThePositionPlayResumesAndTheNextMediumIsNotHeld) {
    openAndPlay(test::media().clip);
    ASSERT_TRUE(waitUntil([&] { return player.CurrentPosition() > 0.3; }));
    player.pause();
    EXPECT_EQ(player.PlayState(), MediaPlayer::Paused);
    EXPECT_EQ(changes.back(), Change(2, 1));
    settle(200);
    const double held = player.CurrentPosition();
    settle(500);
    EXPECT_NEAR(player.CurrentPosition(), held, 0.05);
    // Pausing again, or resuming what plays, changes nothing.
    player.pause();
    EXPECT_EQ(changes.back(), Change(2, 1));

    player.play();
    EXPECT_EQ(changes.back(), Change(1, 2));
    ASSERT_TRUE(waitUntil([&] { return player.CurrentPosition() > held + 0.2; }));

    // A held medium is sought and stays held there.
    player.pause();
    player.SetCurrentPosition(0.1);
    settle(300);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Paused);
    EXPECT_NEAR(player.CurrentPosition(), 0.1, 0.05);
    player.play();

    // mpv keeps its pause across files: a medium opened while one is held
    // must play all the same.
    player.pause();
    const size_t before = changes.size();
    player.Open(test::media().clip);
    ASSERT_TRUE(waitUntil([&] { return player.PlayState() == MediaPlayer::Playing; }));
    EXPECT_EQ(changes[before], Change(1, 6));
    ASSERT_TRUE(waitUntil([&] { return player.CurrentPosition() > 0.3; }));

    // Stop while held: 1 to 0, and the next medium plays too.
    player.pause();
    player.Stop();
    EXPECT_EQ(changes.back(), Change(1, 0));
    openAndPlay(test::media().clip);
    ASSERT_TRUE(waitUntil([&] { return player.CurrentPosition() > 0.3; }));
    EXPECT_TRUE(failed.empty());
}

TEST_F(PlayerTest, SeekMovesThePositionAndStopRaisesTwoToZeroAtOnce) {
    openAndPlay(test::media().clip);
    player.SetCurrentPosition(1.5);
    EXPECT_GE(player.CurrentPosition(), 1.5);
    settle(100);
    EXPECT_GE(player.CurrentPosition(), 1.5);
    player.SetCurrentPosition(0.0);
    ASSERT_TRUE(waitUntil([&] { return player.CurrentPosition() < 1.0; }));

    player.Stop();
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_EQ(changes.back(), Change(2, 0));
    // The stopped medium's own end from mpv changes nothing more.
    const size_t count = changes.size();
    settle();
    EXPECT_EQ(changes.size(), count);
    EXPECT_TRUE(failed.empty());
    // Stop while stopped raises nothing.
    player.Stop();
    EXPECT_EQ(changes.size(), count);
}

TEST_F(PlayerTest, PathsPlayByTheirExactBytes) {
    test::TempDir dir;
    const std::string names[] = {"with space, and comma.mkv", "\xe6\x98\xa0\xe5\x83\x8f.mkv",
                                 "bad\xff\xfe-utf8.mkv", "-dash.mkv", "link.mkv"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        if (name == "link.mkv")
            std::filesystem::create_symlink(test::media().clip, path);
        else
            std::filesystem::copy_file(test::media().clip, path);
        openAndPlay(path);
        EXPECT_TRUE(failed.empty());
        char* playing = mpv_get_property_string(mpv->handle(), "path");
        EXPECT_STREQ(playing, path.c_str());
        mpv_free(playing);
    }
}

TEST_F(PlayerTest, MediaThatCannotPlayFailWithoutPlaying) {
    const test::Media& m = test::media();
    // A pipe without a writer and an endless device would hold a reader;
    // they fail like the others, and nothing waits on them.
    test::TempDir dir;
    const std::string pipe = dir.file("pipe.mp3");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    for (const std::string& path :
         {m.missing, m.broken, m.folder, std::string(), pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const size_t from = changes.size();
        failed.clear();
        player.Open(path);
        ASSERT_TRUE(waitUntil([&] { return !failed.empty(); }));
        EXPECT_EQ(failed, std::vector<std::string>{path});
        EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
        EXPECT_FALSE(everPlayedSince(from));
    }
    // Only the first failure left the closed state.
    EXPECT_EQ(changes, (std::vector<Change>{{6, 0}}));
    settle();
    EXPECT_EQ(changes.size(), 1u);
}

// A playlist file that reaches the player (a list file may name one) is one
// medium that cannot play: mpv must not put its entries in its own playlist
// and play them, opened directly or queued behind another medium.
TEST_F(PlayerTest, APlaylistFileIsOneMediumThatCannotPlay) {
    const test::Media& m = test::media();
    test::TempDir dir;
    const std::string entries = m.audioOnly + "\n" + m.clip + "\n";
    const std::vector<std::pair<std::string, std::string>> lists{
        {"extended.m3u", "#EXTM3U\n#EXTINF:2,tone\n" + entries},
        {"plain.m3u8", entries},
        {"list.pls", "[playlist]\nFile1=" + m.audioOnly + "\nFile2=" + m.clip +
                         "\nNumberOfEntries=2\nVersion=2\n"},
    };
    auto mpvPlaylistCount = [&] {
        int64_t count = -1;
        mpv_get_property(mpv->handle(), "playlist-count", MPV_FORMAT_INT64, &count);
        return count;
    };
    for (const auto& [name, text] : lists) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        test::writeBytes(path, text);
        for (bool queued : {false, true}) {
            SCOPED_TRACE(queued ? "queued" : "opened");
            failed.clear();
            if (queued) {
                openAndPlay(m.audioOnly);
                player.queueNext(path);
                ASSERT_TRUE(waitUntil([&] { return player.PlayState() == MediaPlayer::Stopped; }));
            }
            const size_t from = changes.size();
            player.Open(path);
            ASSERT_TRUE(waitUntil([&] { return !failed.empty(); }));
            EXPECT_EQ(failed, std::vector<std::string>{path});
            settle();
            EXPECT_FALSE(everPlayedSince(from));
            // What was loaded: the list, and the medium before it if queued.
            EXPECT_LE(mpvPlaylistCount(), queued ? 2 : 1);
        }
    }
}

TEST_F(PlayerTest, OpenDuringPlaybackNeverReadsAsTheEnd) {
    openAndPlay(test::media().clip);
    changes.clear();
    openAndPlay(test::media().audioOnly);
    EXPECT_EQ(changes, (std::vector<Change>{{2, 6}, {6, 0}, {0, 2}}));
    EXPECT_TRUE(player.videoSize().isEmpty());
    EXPECT_NEAR(player.Duration(), 2.0, 0.1);

    // A broken medium in place of a playing one: closed, then stopped, and
    // the failure; mpv no longer plays the old one.
    changes.clear();
    player.Open(test::media().broken);
    ASSERT_TRUE(waitUntil([&] { return !failed.empty(); }));
    EXPECT_EQ(changes, (std::vector<Change>{{2, 6}, {6, 0}}));
    int idle = 0;
    ASSERT_TRUE(waitUntil([&] {
        mpv_get_property(mpv->handle(), "idle-active", MPV_FORMAT_FLAG, &idle);
        return idle != 0;
    }));
}

TEST_F(PlayerTest, FailureIsReportedFromTheEventLoopSoARowOfBadEntriesDoesNotNest) {
    // The transport opens the next entry from the failure handler.
    int depth = 0, deepest = 0, opened = 0;
    QObject::connect(&player, &MediaPlayer::mediaFailed, [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        if (++opened < 50)
            player.Open(test::media().missing);
        --depth;
    });
    player.Open(test::media().missing);
    ASSERT_TRUE(waitUntil([&] { return opened == 50; }));
    EXPECT_EQ(deepest, 1);
}

TEST(PlayerLifetime, HandlerMayDestroyThePlayerMidEvent) {
    // The video window may close, and take the player with it, from inside
    // the end-of-medium and the failure events.
    struct Case {
        std::string path;
        bool onFailure;
    };
    for (const Case& c : {Case{test::media().clip, false}, Case{test::media().broken, true}}) {
        SCOPED_TRACE(c.path);
        auto* player = test::makeMpvPlayer(test::silentMpv()).release();
        QPointer<MediaPlayer1> watch(player);
        QObject::connect(player, &MediaPlayer::PlayStateChange, [&](int32_t from, int32_t to) {
            if (!c.onFailure && from == 2 && to == 0)
                delete player;
        });
        QObject::connect(player, &MediaPlayer::mediaFailed, [&] {
            if (c.onFailure)
                delete player;
        });
        player->Open(c.path);
        EXPECT_TRUE(waitUntil([&] { return watch.isNull(); }));
        settle(200);
    }
}

TEST_F(PlayerTest, MuteReachesMpvWhenTheCoreStarts) {
    player.SetMute(true);
    openAndPlay(test::media().clip);
    int mute = 0;
    mpv_get_property(mpv->handle(), "mute", MPV_FORMAT_FLAG, &mute);
    EXPECT_EQ(mute, 1);
    player.SetMute(false);
    EXPECT_TRUE(waitUntil([&] {
        mpv_get_property(mpv->handle(), "mute", MPV_FORMAT_FLAG, &mute);
        return mute == 0;
    }));
}

TEST_F(PlayerTest, QueuedMediumContinuesWithoutReloading) {
    const std::string next = test::media().audioOnly;
    // The transport's handler: at the end, open the next entry.
    QObject::connect(&player, &MediaPlayer::PlayStateChange, [&](int32_t from, int32_t to) {
        if (from == 2 && to == 0)
            player.Open(next);
    });
    openAndPlay(test::media().clip);
    player.queueNext(next);
    ASSERT_TRUE(waitUntil([&] { return saw({2, 0}); }));
    ASSERT_TRUE(waitUntil([&] { return player.PlayState() == MediaPlayer::Playing; }));
    EXPECT_EQ(changes, (std::vector<Change>{{6, 0}, {0, 2}, {2, 0}, {0, 2}}));
    // Still the playlist of two that mpv was given: nothing was loaded anew.
    int64_t count = 0;
    mpv_get_property(mpv->handle(), "playlist-count", MPV_FORMAT_INT64, &count);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(player.videoSize().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return changes.size() >= 5; }));
    EXPECT_EQ(changes[4], Change(2, 0));
}

TEST_F(PlayerTest, OpenBeforeTheEndLoadsAfreshAndDropsTheQueue) {
    // Another path, and the queued path itself while the current one still
    // plays: both replace what plays.
    for (const std::string& path : {test::media().audioOnly, test::media().clip}) {
        SCOPED_TRACE(path);
        openAndPlay(test::media().clip);
        player.queueNext(test::media().clip);
        changes.clear();
        openAndPlay(path);
        EXPECT_EQ(changes, (std::vector<Change>{{2, 6}, {6, 0}, {0, 2}}));
        int64_t count = 0;
        mpv_get_property(mpv->handle(), "playlist-count", MPV_FORMAT_INT64, &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(player.videoSize().isEmpty(), path == test::media().audioOnly);
    }
}

// ---- The control: surface, mouse, sizes, tracker ----

void send(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at = {5, 5}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

class ControlTest : public PlayerTest {
protected:
    ControlTest() {
        auto log = [this](const char* name) {
            return [this, name](int16_t button, int16_t, int, int) {
                mouse.push_back(std::string(name) + std::to_string(button));
            };
        };
        QObject::connect(&player, &MediaPlayer::MouseMove, log("move"));
        QObject::connect(&player, &MediaPlayer::MouseDown, log("down"));
        QObject::connect(&player, &MediaPlayer::Click, log("click"));
        QObject::connect(&player, &MediaPlayer::DblClick, log("dbl"));
        window.resize(300, 240);
        player.control()->setParent(&window);
        window.show();
    }
    QWidget* surface() { return player.videoSurface(); }

    QWidget window;
    std::vector<std::string> mouse;
};

TEST_F(ControlTest, SurfaceComesWithTheFirstShow) {
    QWidget hiddenHost;
    auto other = test::makeMpvPlayer(test::silentMpv());
    other->control()->setParent(&hiddenHost);
    EXPECT_EQ(other->videoSurface(), nullptr);
    ASSERT_NE(surface(), nullptr);
    EXPECT_TRUE(surface()->isVisible());
}

TEST_F(ControlTest, MouseOnTheVideoGivesTheClassicEvents) {
    struct Case {
        const char* name;
        std::vector<std::pair<QEvent::Type, Qt::MouseButton>> events;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"left click",
         {{QEvent::MouseButtonPress, Qt::LeftButton}, {QEvent::MouseButtonRelease, Qt::LeftButton}},
         {"down1", "click1"}},
        {"right click",
         {{QEvent::MouseButtonPress, Qt::RightButton},
          {QEvent::MouseButtonRelease, Qt::RightButton}},
         {"down2", "click2"}},
        {"press alone", {{QEvent::MouseButtonPress, Qt::LeftButton}}, {"down1"}},
        {"double click",
         {{QEvent::MouseButtonPress, Qt::LeftButton},
          {QEvent::MouseButtonRelease, Qt::LeftButton},
          {QEvent::MouseButtonDblClick, Qt::LeftButton},
          {QEvent::MouseButtonRelease, Qt::LeftButton}},
         {"down1", "click1", "dbl1"}},
        {"move with left held", {{QEvent::MouseMove, Qt::LeftButton}}, {"move1"}},
        {"middle click",
         {{QEvent::MouseButtonPress, Qt::MiddleButton},
          {QEvent::MouseButtonRelease, Qt::MiddleButton}},
         {"down4", "click4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse.clear();
        for (const auto& [type, button] : c.events) {
            send(surface(), type, button);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(mouse, c.expected);
    }
}

TEST_F(ControlTest, ClickSeesWhereADragFromMouseDownLeftTheWindow) {
    // A window move started from MouseDown ends with the release, and the
    // window's new place is queued when the release comes.
    QPoint atClick;
    QObject::connect(&player, &MediaPlayer::MouseDown, [&] {
        QMetaObject::invokeMethod(
            &window, [&] { window.move(window.pos() + QPoint(40, 30)); }, Qt::QueuedConnection);
    });
    QObject::connect(&player, &MediaPlayer::Click, [&] { atClick = window.pos(); });
    const QPoint start = window.pos();
    send(surface(), QEvent::MouseButtonPress, Qt::LeftButton);
    send(surface(), QEvent::MouseButtonRelease, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !atClick.isNull(); }, 2000));
    EXPECT_EQ(atClick, start + QPoint(40, 30));
}

TEST_F(ControlTest, FullScreenIsTheComponentsOwnWindowAndTakesTheMouse) {
    QSignalSpy closed(&player, &MediaPlayer::fullScreenClosed);
    player.SetDisplaySize(MediaPlayer::FullScreen);
    window.hide();
    QWidget* full = player.fullScreenWindow();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isVisible());
    EXPECT_TRUE(full->isWindow());
    EXPECT_EQ(surface()->window(), full);
    send(surface(), QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(surface(), QEvent::MouseButtonRelease, Qt::LeftButton);
    send(surface(), QEvent::MouseButtonPress, Qt::RightButton);
    send(surface(), QEvent::MouseButtonRelease, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(mouse, (std::vector<std::string>{"dbl1", "down2", "click2"}));

    player.SetDisplaySize(MediaPlayer::Stretched);
    EXPECT_FALSE(full->isVisible());
    EXPECT_EQ(surface()->window(), &window);
    EXPECT_EQ(closed.count(), 0);

    // Closing the full-screen display from outside goes back to windowed
    // display and says so.
    player.SetDisplaySize(MediaPlayer::FullScreen);
    full->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(player.DisplaySize(), MediaPlayer::Stretched);
    EXPECT_FALSE(full->isVisible());
    EXPECT_EQ(surface()->window(), &window);
}

TEST_F(ControlTest, NativeSizeWithAutoSizeTakesTheVideoSize) {
    openAndPlay(test::media().clip);
    ASSERT_TRUE(waitUntil([&] { return !player.videoSize().isEmpty(); }));
    player.SetAutoSize(true);
    player.SetDisplaySize(MediaPlayer::NativeSize);
    EXPECT_EQ(player.control()->size(), QSize(64, 48));
    player.SetAutoSize(false);
    player.control()->resize(200, 150);
    player.SetDisplaySize(MediaPlayer::Stretched);
    EXPECT_EQ(player.control()->size(), QSize(200, 150));
    // With the tracker shown the control leaves room for it under the video.
    player.SetShowTracker(true);
    player.SetAutoSize(true);
    player.SetDisplaySize(MediaPlayer::NativeSize);
    EXPECT_EQ(player.control()->width(), 64);
    EXPECT_GT(player.control()->height(), 48);
}

TEST_F(ControlTest, TrackerFollowsThePositionAndSeeks) {
    player.SetShowTracker(true);
    QSlider* strip = player.tracker();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    openAndPlay(test::media().clip);
    ASSERT_TRUE(waitUntil([&] { return strip->value() > 200; }));
    EXPECT_NEAR(strip->maximum(), 2000, 100);

    strip->setSliderDown(true);
    strip->setValue(1600);
    strip->setSliderDown(false);
    EXPECT_GE(player.CurrentPosition(), 1.6);
    player.SetShowTracker(false);
    EXPECT_FALSE(strip->isVisible());
}

// ---- Video through the render API (needs a display with OpenGL) ----

// True when the picture holds more than one colour: the test pattern shows.
bool showsPicture(const QImage& image) {
    if (image.isNull())
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size() > 4;
}

// True when Qt holds no picture of the window to paint into.
testing::AssertionResult keepsNoPicture(QWidget& window) {
    const QBackingStore* store = window.backingStore();
    if (!store || store->size().isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "a " << store->size().width() << "x" << store->size().height() << " picture";
}

// What the screen shows of the surface: mpv's own window inside it, or what
// Qt drew of the GL widget.
QImage frameOf(QWidget* surface) {
    QScreen* screen = surface->screen();
    if (!screen)
        return QImage();
    const QPoint at = surface->mapToGlobal(QPoint(0, 0));
    return screen->grabWindow(0, at.x(), at.y(), surface->width(), surface->height()).toImage();
}

// A real click of the X server's pointer in the middle of the surface (mpv's
// window lies over it), which must reach the player as its Click.
bool clickReachesPlayer(MediaPlayer1& player) {
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) {
        ADD_FAILURE() << "xdotool is not installed (scripts/install-deps.sh)";
        return false;
    }
    QWidget* surface = player.videoSurface();
    const QPoint at = surface->mapToGlobal(QPoint(surface->width() / 2, surface->height() / 2));
    QSignalSpy clicks(&player, &MediaPlayer::Click);
    QProcess::execute(
        xdotool, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    return waitUntil([&] { return clicks.count() > 0; }, 3000);
}

// The libraries of GL video that this process has mapped, by file name.
std::vector<std::string> glVideoLibrariesMapped() {
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        for (const char* name : {"/libQt6OpenGL.so", "/libQt6OpenGLWidgets.so", "/zuvo-glvideo.so"})
            if (line.find(name) != std::string::npos &&
                std::find(found.begin(), found.end(), name + 1) == found.end())
                found.push_back(name + 1);
    std::sort(found.begin(), found.end());
    return found;
}

// Runs in a child of UnderAPrivateXServer (the test platform has no GL).
// videoOutput: mpv's "gpu" (its own child window) or "libmpv" (GL widget).
void drawsInTheWindowAndInFullScreen(const char* videoOutput) {
    if (!openGlAvailable())
        GTEST_SKIP() << "no OpenGL here; GlVideo.UnderAPrivateXServer runs it under Xvfb";
    const bool gl = std::string(videoOutput) == "libmpv";
    // The GL video module, and QtOpenGL with it, come with the first GL
    // surface (the embedded case runs first in this process).
    if (gl) {
        EXPECT_EQ(glVideoLibrariesMapped(), std::vector<std::string>{});
    }
    MpvEngine::Config config;
    config.videoOutput = videoOutput;
    config.audioOutput = "null";
    auto owned = test::makeMpvPlayer(config);
    MediaPlayer1& player = *owned;
    QWidget window;
    window.resize(320, 240);
    player.control()->setParent(&window);
    player.control()->resize(320, 240);
    window.show();
    player.Open(test::media().clip);
    ASSERT_TRUE(waitUntil([&] { return player.PlayState() == MediaPlayer::Playing; }));
    if (!gl)
        ASSERT_NE(qobject_cast<MpvEmbedWidget*>(player.videoSurface()), nullptr);
    else
        ASSERT_TRUE(player.videoSurface()->inherits("QOpenGLWidget"));
    if (gl) {
        EXPECT_EQ(glVideoLibrariesMapped(),
                  (std::vector<std::string>{"libQt6OpenGL.so", "libQt6OpenGLWidgets.so",
                                            "zuvo-glvideo.so"}));
    }
    EXPECT_TRUE(waitUntil([&] { return showsPicture(frameOf(player.videoSurface())); }, 3000));
    EXPECT_TRUE(clickReachesPlayer(player));
    if (!gl) {
        // mpv's window covers the whole control: no picture is kept for Qt
        // to paint black under it.
        EXPECT_TRUE(keepsNoPicture(window));
        // The tracker under the picture is Qt's to paint: the window paints
        // again and the screen shows the strip as Qt draws it.
        player.SetShowTracker(true);
        QSlider* strip = player.tracker();
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(waitUntil(
            [&] {
                const QImage drawn = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
                return frameOf(strip).convertToFormat(QImage::Format_RGB32) == drawn;
            },
            3000));
        player.SetShowTracker(false);
        EXPECT_TRUE(waitUntil([&] { return showsPicture(frameOf(player.videoSurface())); }, 3000));
    }

    player.SetCurrentPosition(0.0);
    player.SetDisplaySize(MediaPlayer::FullScreen);
    window.hide();
    ASSERT_EQ(player.videoSurface()->window(), player.fullScreenWindow());
    EXPECT_TRUE(waitUntil([&] { return showsPicture(frameOf(player.videoSurface())); }, 3000));
    EXPECT_TRUE(clickReachesPlayer(player));
    // mpv's window covers the screen: no screen-sized picture is kept for
    // Qt to paint black under it.
    if (!gl) {
        EXPECT_TRUE(keepsNoPicture(*player.fullScreenWindow()));
    }
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);

    // Back in the window, which shows the picture again.
    window.show();
    player.SetDisplaySize(MediaPlayer::Stretched);
    ASSERT_EQ(player.videoSurface()->window(), &window);
    EXPECT_TRUE(waitUntil([&] { return showsPicture(frameOf(player.videoSurface())); }, 3000));
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    // mpv's own window needs nothing of GL video.
    if (!gl) {
        EXPECT_EQ(glVideoLibrariesMapped(), std::vector<std::string>{});
    }
}

TEST(GlVideo, EmbeddedDrawsInTheWindowAndInFullScreen) {
    drawsInTheWindowAndInFullScreen("gpu");
}

TEST(GlVideo, GlWidgetDrawsInTheWindowAndInFullScreen) {
    drawsInTheWindowAndInFullScreen("libmpv");
}

// Starts Xvfb on a free display and runs the test above in this same
// executable on the xcb platform, with Mesa's software GL.
TEST(GlVideo, UnderAPrivateXServer) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is not installed (scripts/install-deps.sh)";
    // The server picks a free display itself and names it on its output.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    int display = -1;
    if (server.waitForStarted(3000)) {
        QByteArray named;
        waitUntil(
            [&] {
                server.waitForReadyRead(50);
                named += server.readAllStandardOutput();
                return named.contains('\n') || server.state() == QProcess::NotRunning;
            },
            10000);
        bool isNumber = false;
        const int n = named.trimmed().toInt(&isNumber);
        if (isNumber)
            display = n;
    }
    ASSERT_GE(display, 0) << "no Xvfb display could start";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QStringLiteral(":%1").arg(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=GlVideo.*DrawsInTheWindowAndInFullScreen"});
    const bool finished = child.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    server.terminate();
    server.waitForFinished(3000);
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}

} // namespace
} // namespace zuvo
