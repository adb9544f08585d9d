#include "app/AppState.h"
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
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace zuvo::test {
namespace {

// How long the driver runs: ZUVO_SOAK_SECONDS, else a length that keeps the
// suite short. The seed: ZUVO_SOAK_SEED, else a fixed one, so a failure
// can be run again as it was.
int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// No progress for this long is a stall: no medium started, none failed, and
// the position of what plays did not move.
constexpr qint64 kStallMs = 3000;

// The transport and the video window on the real player (mpv with null
// audio and video) playing 150 short clips, some video, some audio only, a
// few broken, while a seeded random driver seeks (to the end too), presses
// Next and Previous and edits the list. The list must never stand still.
class PlaybackSoak : public ::testing::Test {
protected:
    PlaybackSoak()
        : state(AppPaths{}), holder(state, panel, [] { return makeMpvPlayer(silentMpv()); }),
          transport(state, panel, holder) {
        panel.onPressPlay = [this] { transport.Play(); };
        QObject::connect(&holder, &ScreenHolder::playerCreated, [this](MediaPlayer* p) {
            QObject::connect(p, &MediaPlayer::PlayStateChange, [this](int32_t from, int32_t to) {
                if (from == MediaPlayer::Stopped && to == MediaPlayer::Playing) {
                    ++starts;
                    progress.restart();
                }
            });
            QObject::connect(p, &MediaPlayer::mediaFailed, [this] {
                ++failures;
                progress.restart();
            });
        });
    }
    ~PlaybackSoak() override {
        holder.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A few clips made once; the list names copies of them, so that every
    // entry is its own file.
    void makeClips() {
        const Media& m = media();
        const std::string shortClip = dir.file("short.mkv");
        const std::string shortTone = dir.file("short.mka");
        ASSERT_TRUE(runFfmpeg("-f lavfi -i testsrc=size=64x48:rate=25:duration=0.6 -f lavfi -i "
                              "sine=frequency=660:duration=0.6 -c:v mpeg4 -q:v 5 -c:a pcm_s16le "
                              "-shortest " +
                              shortClip));
        ASSERT_TRUE(
            runFfmpeg("-f lavfi -i sine=frequency=330:duration=0.8 -c:a pcm_s16le " + shortTone));
        const std::vector<std::string> kinds{m.clip, m.audioOnly, shortClip, shortTone};
        for (int i = 0; i < 150; ++i) {
            // Every 30th entry is broken; the others cycle through the kinds.
            const bool broken = i % 30 == 7;
            const std::string& from = broken ? m.broken : kinds[i % kinds.size()];
            const std::string to =
                dir.file(std::to_string(i) + "-" + std::filesystem::path(from).filename().string());
            std::filesystem::copy_file(from, to);
            clips.push_back(to);
            add(to, -1);
        }
    }
    void add(const std::string& path, int16_t at) {
        state.files().Add(path, at);
        if (at < 0)
            panel.rows << QString::fromStdString(path);
        else
            panel.rows.insert(at, QString::fromStdString(path));
    }
    // Notices a standing list; true while all is well.
    bool watch() {
        MediaPlayer& player = holder.player();
        const double position = player.CurrentPosition();
        if (position != lastPosition) {
            lastPosition = position;
            progress.restart();
        }
        return progress.elapsed() < kStallMs;
    }
    std::string describe() {
        return "entry " + std::to_string(panel.index) + ", state " +
               std::to_string(holder.loaded() ? holder.player().PlayState() : -1) + ", " +
               std::to_string(starts) + " starts, " + std::to_string(failures) + " failures, " +
               std::to_string(actions) + " actions";
    }

    TempDir dir;
    std::vector<std::string> clips;
    AppState state;
    FakePanel panel;
    ScreenHolder holder;
    Transport transport;
    QElapsedTimer progress;
    double lastPosition = -2.0;
    int starts = 0;
    int failures = 0;
    int actions = 0;
};

TEST_F(PlaybackSoak, TheListNeverStandsStill) {
    const int seconds = envNumber("ZUVO_SOAK_SECONDS", 45);
    const unsigned seed = static_cast<unsigned>(envNumber("ZUVO_SOAK_SEED", 20261220));
    std::cout << "soak: " << seconds << " s, seed " << seed << std::endl;
    ASSERT_NO_FATAL_FAILURE(makeClips());
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    progress.start();
    transport.Play();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        // The next action comes after 50 ms to 1.5 s.
        QElapsedTimer pause;
        pause.start();
        const int wait = 50 + pick(1450);
        while (pause.elapsed() < wait) {
            runEventsFor(20);
            ASSERT_TRUE(holder.loaded()) << "the video window closed: " << describe();
            ASSERT_TRUE(watch()) << "stalled for " << kStallMs << " ms: " << describe() << " (seed "
                                 << seed << ")";
        }
        MediaPlayer& player = holder.player();
        ++actions;
        const int choice = pick(100);
        if (choice < 35) {
            // The position bar: anywhere, or its right end.
            if (player.CurrentPosition() >= 0)
                player.SetCurrentPosition(pick(3) == 0 ? player.Duration()
                                                       : player.Duration() * pick(100) / 100.0);
        } else if (choice < 55) {
            transport.Next();
        } else if (choice < 70) {
            transport.Previous();
        } else {
            // A list edit away from the selected row, then the re-queue the
            // panel does after every edit.
            const int16_t n = static_cast<int16_t>(state.files().Count());
            const int16_t sel = panel.index;
            const int16_t row = static_cast<int16_t>(pick(n));
            if (choice < 80 && n > 100 && row != sel) {
                state.files().Remove(row);
                panel.rows.removeAt(row);
                if (row < sel)
                    panel.index = static_cast<int16_t>(sel - 1);
            } else if (choice < 90) {
                add(clips[pick(static_cast<int>(clips.size()))], row);
                if (row <= sel)
                    panel.index = static_cast<int16_t>(sel + 1);
            } else if (row != sel && row + 1 < n && row + 1 != sel) {
                state.files().SwapItem(row, static_cast<int16_t>(row + 1));
                panel.rows.swapItemsAt(row, row + 1);
            }
            transport.requeue();
        }
    }
    std::cout << "soak: " << describe() << std::endl;
    EXPECT_GT(starts, seconds / 2);
}

} // namespace
} // namespace zuvo::test
