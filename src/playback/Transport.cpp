#include "playback/Transport.h"

#include "app/AppState.h"
#include "playback/MediaPlayer.h"
#include "playback/PanelPort.h"
#include "playback/ScreenHolder.h"
#include "playback/frmScreen.h"

namespace zuvo {

Transport::Transport(AppState& state, PanelPort& panel, ScreenHolder& screen)
    : m_state(state), m_panel(panel), m_screen(screen) {
    connect(&m_screen, &ScreenHolder::playerCreated, this, &Transport::attach);
    if (m_screen.loaded())
        attach(&m_screen.player());
}

void Transport::attach(MediaPlayer* player) {
    connect(player, &MediaPlayer::PlayStateChange, this, &Transport::PlayStateChange);
    connect(player, &MediaPlayer::mediaFailed, this, &Transport::mediaFailed);
}

int32_t Transport::count() const {
    return m_panel.ListCount();
}

// The path of entry index, or nullptr when the playlist has no such entry.
const std::string* Transport::pathAt(int32_t index) const {
    if (index < 0 || index > colFiles::MaxPosition)
        return nullptr;
    const clsFile* file = m_state.files().Item(static_cast<int16_t>(index));
    return file ? &file->sFile : nullptr;
}

void Transport::Play() {
    MediaPlayer& player = m_screen.player();
    player.SetShowTracker(m_panel.checkedOptions().ShowTracker);
    // A held medium goes on from where it was.
    if (player.PlayState() == MediaPlayer::Paused) {
        player.play();
        return;
    }
    const int32_t n = count();
    if (n == 0)
        return;
    // A re-created window brings a player that was never told of the mute
    // mark: without this it would play with sound while the mark says muted.
    player.SetMute(m_panel.checkedOptions().Mute);
    if (m_panel.ListIndex() <= 0 || m_panel.ListIndex() >= n)
        m_panel.SetListIndex(0);
    m_failedInRow = 0;
    frmScreen& screen = m_screen.get();
    screen.show();
    if (player.DisplaySize() == MediaPlayer::FullScreen)
        screen.hide();
    if (const std::string* path = pathAt(m_panel.ListIndex()))
        player.Open(*path);
}

void Transport::ListDblClick() {
    m_panel.pressPlay();
}

// Next and Previous on a closed player with a visible window: a new window
// with a new player at the old place, then Play.
void Transport::recreateAndPlay() {
    if (!m_screen.get().isVisible())
        return;
    frmScreen& old = m_screen.get();
    const int left = old.Left();
    const int top = old.Top();
    const int width = old.Width();
    const int height = old.Height();
    m_screen.Unload();
    m_screen.get().SetLeft(left);
    m_screen.get().SetTop(top);
    m_screen.get().SetWidth(width);
    m_screen.get().SetHeight(height);
    m_panel.pressPlay();
}

void Transport::Next() {
    MediaPlayer& player = m_screen.player();
    if (player.PlayState() != MediaPlayer::Closed) {
        player.Stop();
        return;
    }
    const int32_t n = count();
    if (n == 0)
        return;
    const int16_t sel = m_panel.ListIndex();
    if (sel < 0)
        m_panel.SetListIndex(0);
    else if (sel < n - 1)
        m_panel.SetListIndex(static_cast<int16_t>(sel + 1));
    else
        m_panel.SetListIndex(0);
    recreateAndPlay();
}

void Transport::Previous() {
    MediaPlayer& player = m_screen.player();
    const int32_t n = count();
    if (player.PlayState() == MediaPlayer::Closed) {
        if (n == 0)
            return;
        const int16_t sel = m_panel.ListIndex();
        if (sel < 0)
            m_panel.SetListIndex(0);
        else if (sel == 0)
            m_panel.SetListIndex(static_cast<int16_t>(n - 1));
        else
            m_panel.SetListIndex(static_cast<int16_t>(sel - 1));
        recreateAndPlay();
        return;
    }
    if (player.CurrentPosition() >= RestartFrom) {
        player.SetCurrentPosition(0.0);
        return;
    }
    // Two steps back; the handler's step forward lands on the entry before.
    const int16_t sel = m_panel.ListIndex();
    const int32_t back = sel > 0 ? sel - 1 : n - 1;
    m_panel.SetListIndex(static_cast<int16_t>(std::max(back - 1, -1)));
    player.Stop();
}

void Transport::Stop() {
    if (m_screen.loaded() && m_screen.get().isVisible())
        m_screen.Unload();
}

void Transport::PlayStateChange(int32_t OldState, int32_t NewState) {
    MediaPlayer& player = m_screen.player();
    frmScreen& screen = m_screen.get();
    if (player.DisplaySize() == MediaPlayer::FullScreen)
        m_panel.SetPanelVisible(false);
    if (m_panel.checkedOptions().Caption) {
        const int16_t sel = m_panel.ListIndex();
        screen.SetCaptionText(sel >= 0 && sel < count() ? m_panel.ListText(sel) : QString());
    }
    if (OldState == MediaPlayer::Playing && NewState == MediaPlayer::Stopped) {
        advance();
    } else if (OldState == MediaPlayer::Stopped && NewState == MediaPlayer::Playing) {
        m_failedInRow = 0;
        m_panel.SetTimerInterval(PositionTimerMs);
        if (m_panel.checkedOptions().RepairToSingleSize) {
            if (player.DisplaySize() == MediaPlayer::FullScreen)
                screen.DblClick(1, 0, 0, 0);
            screen.FitToVideo();
            screen.show();
        }
        requeue();
    }
}

// One entry forward with wrap, and open it; an empty list closes the window.
// A player that reports a failure from inside Open has the next entry opened
// here, in a loop, rather than one call deeper each time.
void Transport::advance() {
    if (m_advancing) {
        m_retryPending = true;
        return;
    }
    m_advancing = true;
    do {
        m_retryPending = false;
        const int32_t n = count();
        if (n == 0) {
            m_screen.Unload();
            break;
        }
        const int16_t sel = m_panel.ListIndex();
        m_panel.SetListIndex(sel < n - 1 ? static_cast<int16_t>(sel + 1) : int16_t{0});
        const std::string* path = pathAt(m_panel.ListIndex());
        if (!path)
            break;
        m_state.bOpening = true;
        m_screen.player().Open(*path);
        m_state.bOpening = false;
    } while (m_retryPending && m_screen.loaded());
    m_advancing = false;
}

void Transport::mediaFailed(const QString&) {
    ++m_failedInRow;
    if (m_failedInRow >= count()) {
        m_failedInRow = 0;
        m_retryPending = false;
        m_screen.Unload();
        return;
    }
    advance();
}

void Transport::requeue() {
    if (!m_screen.loaded())
        return;
    MediaPlayer& player = m_screen.player();
    if (player.PlayState() != MediaPlayer::Playing)
        return;
    const int32_t n = count();
    const int16_t sel = m_panel.ListIndex();
    const std::string* next = n > 0 ? pathAt(sel < n - 1 ? sel + 1 : 0) : nullptr;
    if (next)
        player.queueNext(*next);
    else
        player.clearQueue();
}

} // namespace zuvo
