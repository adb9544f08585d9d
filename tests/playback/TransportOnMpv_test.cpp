#include "app/AppState.h"
#include "playback/MediaPlayer1.h"
#include "playback/ScreenHolder.h"
#include "playback/Transport.h"
#include "playback/frmScreen.h"
#include "support/TempDir.h"
#include "support/qt/FakePanel.h"
#include "support/qt/Media.h"
#include "support/qt/MpvPlayer.h"
#include "support/qt/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <string>
#include <vector>

namespace zuvo::test {
namespace {

using zuvo::test::waitUntil;

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The transport and the video window on the real player (mpv with null
// audio and video), on media that ffmpeg made.
class TransportOnMpv : public ::testing::Test {
protected:
    TransportOnMpv()
        : state(AppPaths{}),
          holder(state, panel, [this] { return makeMpvPlayer(silentMpv(), &engine); }),
          transport(state, panel, holder) {
        panel.onPressPlay = [this] { transport.Play(); };
        QObject::connect(&holder, &ScreenHolder::playerCreated, [this](MediaPlayer* p) {
            QObject::connect(p, &MediaPlayer::PlayStateChange,
                             [this](int32_t from, int32_t to) { changes.emplace_back(from, to); });
        });
    }
    ~TransportOnMpv() override {
        holder.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void fill(const std::vector<std::string>& paths) {
        for (const std::string& p : paths) {
            state.files().Add(p);
            panel.rows << QString::fromStdString(p);
        }
    }
    int starts() const {
        int n = 0;
        for (const auto& c : changes)
            n += c == std::pair<int, int>{0, 2} ? 1 : 0;
        return n;
    }

    std::shared_ptr<MpvEngine> engine; // the engine of the newest player
    AppState state;
    FakePanel panel;
    ScreenHolder holder;
    Transport transport;
    std::vector<std::pair<int, int>> changes;
};

TEST_F(TransportOnMpv, TheListPlaysThroughWrapsAndKeepsTheClassicStateChanges) {
    const Media& m = media();
    fill({m.clip, m.audioOnly});
    transport.Play();
    ASSERT_TRUE(waitUntil([&] { return panel.indexWrites.size() >= 3; }, 15000));
    // 0 at Play, then 1 and 0 again by the advance (the second one wraps).
    EXPECT_EQ(std::vector<int16_t>(panel.indexWrites.begin(), panel.indexWrites.begin() + 3),
              (std::vector<int16_t>{0, 1, 0}));
    ASSERT_TRUE(waitUntil([&] { return starts() >= 3; }));
    // Every medium, queued or not, ends with 2 to 0 and starts with 0 to 2.
    for (size_t i = 1; i < changes.size(); ++i) {
        if (changes[i] == std::pair<int, int>{0, 2}) {
            EXPECT_EQ(changes[i - 1].second, 0) << "change " << i;
        }
    }
    EXPECT_EQ(panel.timerInterval, Transport::PositionTimerMs);
    EXPECT_TRUE(holder.loaded());
}

TEST_F(TransportOnMpv, UnplayableEntriesAreSkippedAndARowOfThemStops) {
    const Media& m = media();
    fill({m.broken, m.missing, m.clip});
    transport.Play();
    ASSERT_TRUE(waitUntil([&] { return starts() >= 1; }));
    EXPECT_EQ(panel.index, 2);

    state.files().Clear();
    panel.rows.clear();
    holder.Unload();
    fill({m.broken, m.missing, m.folder});
    panel.index = 0;
    panel.indexWrites.clear();
    transport.Play();
    ASSERT_TRUE(waitUntil([&] { return !holder.loaded(); }));
    settle(500);
    EXPECT_FALSE(holder.loaded());
    // One try each (0 from Play, then 1 and 2), then nothing more.
    EXPECT_EQ(panel.indexWrites, (std::vector<int16_t>{0, 1, 2}));
    EXPECT_TRUE(panel.visible);
}

// With the mute mark checked, ■ then ▶ gave a new player that was never
// told: it played with sound while the mark stayed checked.
TEST_F(TransportOnMpv, ANewPlayerTakesTheMuteMark) {
    const Media& m = media();
    fill({m.clip});
    panel.options.Mute = true;
    // The panel's load gives the mark to the first player.
    holder.player().SetMute(true);
    auto muted = [&] {
        char* value = mpv_get_property_string(engine->handle(), "mute");
        const bool on = value && std::string(value) == "yes";
        mpv_free(value);
        return on;
    };
    for (int round = 0; round < 2; ++round) {
        transport.Play();
        ASSERT_TRUE(waitUntil([&] { return holder.player().PlayState() == MediaPlayer::Playing; }));
        EXPECT_TRUE(holder.player().Mute()) << "round " << round;
        EXPECT_TRUE(waitUntil(muted)) << "round " << round;
        transport.Stop();
        ASSERT_FALSE(holder.loaded());
    }
}

// The position bar held past its right end: while the button is down every
// mouse move seeks to the duration of what plays, so each medium that starts
// is sent to its end at once; released, the list must play on. The advance
// then meets mpv between two files again and again: a queued load answered
// only after the current medium had ended once left mpv idle with the
// player waiting for an entry that never started.
TEST_F(TransportOnMpv, TheListPlaysOnAfterThePositionBarWasHeldPastItsEnd) {
    static TempDir dir;
    const std::string longClip = dir.file("twenty-seconds.mkv");
    ASSERT_TRUE(runFfmpeg("-f lavfi -i testsrc=size=64x48:rate=25:duration=20 -f lavfi -i "
                          "sine=frequency=440:duration=20 -c:v mpeg4 -q:v 5 -c:a pcm_s16le "
                          "-shortest " +
                          longClip));
    const Media& m = media();
    fill({longClip, m.clip, m.audioOnly, m.clip, m.audioOnly});
    for (int round = 0; round < 3; ++round) {
        transport.Play();
        ASSERT_TRUE(waitUntil([&] { return holder.player().CurrentPosition() > 1.0; }, 5000));
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 1500) {
            settle(30);
            MediaPlayer& player = holder.player();
            if (player.CurrentPosition() >= 0)
                player.SetCurrentPosition(player.Duration());
        }
        EXPECT_TRUE(waitUntil(
            [&] {
                return holder.loaded() && holder.player().PlayState() == MediaPlayer::Playing &&
                       holder.player().CurrentPosition() > 0.3;
            },
            3000))
            << "round " << round << ": entry " << panel.index << ", state "
            << holder.player().PlayState();
        holder.Unload();
        panel.index = 0;
    }
}

} // namespace
} // namespace zuvo::test
