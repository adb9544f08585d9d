#pragma once

#include "app/AppState.h"
#include "playback/ScreenHolder.h"
#include "playback/Transport.h"
#include "playback/frmScreen.h"
#include "support/qt/FakeMediaPlayer.h"
#include "support/qt/FakePanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zuvo::test {

// The transport and the video window on a scripted player and panel: every
// new window gets a new FakeMediaPlayer, and pressing Play runs the
// transport's Play as the real panel does.
class PlaybackFixture : public ::testing::Test {
protected:
    PlaybackFixture()
        : state(AppPaths{}), holder(state, panel, [this] { return makePlayer(); }),
          transport(state, panel, holder) {
        panel.onPressPlay = [this] { transport.Play(); };
    }

    ~PlaybackFixture() override { flushDeletes(); }

    // n entries "/m/e0.mkv" ... with rows "e0" ...
    void fill(int n) {
        for (int i = 0; i < n; ++i) {
            state.files().Add(path(i));
            panel.rows << QStringLiteral("e%1").arg(i);
        }
    }
    static std::string path(int i) { return "/m/e" + std::to_string(i) + ".mkv"; }

    // The player of the window that exists now (creating it if need be).
    FakeMediaPlayer& player() {
        holder.get();
        return *players.back();
    }
    frmScreen& screen() { return holder.get(); }

    // Windows unloaded by the holder go once the event loop would run.
    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<MediaPlayer> makePlayer() {
        auto p = std::make_unique<FakeMediaPlayer>();
        p->setOnOpen(onOpen);
        p->setVideoSize(videoSize);
        players.push_back(p.get());
        return p;
    }

    FakeMediaPlayer::OnOpen onOpen = FakeMediaPlayer::OnOpen::Start;
    QSize videoSize{320, 240};
    std::vector<FakeMediaPlayer*> players; // every player made, oldest first
    AppState state;
    FakePanel panel;
    ScreenHolder holder;
    Transport transport;
};

} // namespace zuvo::test
