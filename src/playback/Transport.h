#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace zuvo {

class AppState;
class MediaPlayer;
class PanelPort;
class ScreenHolder;

// The transport: play, next, previous and stop, the list's double click, and
// the play-state handler that plays the list through, wrapping from the last
// entry to the first. The selection of the panel's list is the current entry.
// Moving on happens in one place, the change from playing to stopped; Next
// and Previous set the selection up so that this one step lands right.
class Transport : public QObject {
    Q_OBJECT
public:
    // Previous restarts the medium from this position on.
    static constexpr double RestartFrom = 5.0;
    static constexpr int PositionTimerMs = 100;

    Transport(AppState& state, PanelPort& panel, ScreenHolder& screen);

    void Play();     // cmdPlay Click; while paused it resumes
    void Next();     // cmdForward Click
    void Previous(); // cmdReverse Click
    void Stop();     // cmdShuffle Click
    void ListDblClick();

    void PlayStateChange(int32_t OldState, int32_t NewState);
    // The player could not play what it was given: go on as at its end, until
    // every entry in a row has failed.
    void mediaFailed(const QString& path);

    // The list or its selection changed: tell the player again which entry
    // follows the one that plays, so that it can start it without a gap.
    void requeue();

private:
    void attach(MediaPlayer* player);
    void advance();
    void recreateAndPlay();
    int32_t count() const;
    const std::string* pathAt(int32_t index) const;

    AppState& m_state;
    PanelPort& m_panel;
    ScreenHolder& m_screen;
    int32_t m_failedInRow = 0; // entries that failed one after another
    bool m_advancing = false;
    bool m_retryPending = false;
};

} // namespace zuvo
