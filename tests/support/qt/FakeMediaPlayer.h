#pragma once

#include "playback/MediaPlayer.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

namespace zuvo::test {

// A scripted player for the logic tests of the panel, the transport and the
// video window. It records every call in order (calls()) and changes state
// only as the test says; events are emitted synchronously from the fire…
// helpers, so a test sees the handler's effect as soon as the call returns.
class FakeMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    // What Open does besides recording the path.
    enum class OnOpen {
        Record, // nothing else
        Start,  // as fireStart
        Fail,   // as fireFailed
    };

    explicit FakeMediaPlayer(QObject* parent = nullptr);
    ~FakeMediaPlayer() override;

    void Open(const std::string& path) override;
    // While playing or paused: state 2 or 1 to 0 with its event. Else only
    // recorded.
    void Stop() override;
    // While playing: 2 to 1; while paused: 1 to 2; each with its event.
    void pause() override;
    void play() override;
    void queueNext(const std::string& path) override;
    void clearQueue() override;

    double CurrentPosition() const override { return m_position; }
    void SetCurrentPosition(double seconds) override;
    double Duration() const override { return m_duration; }
    State PlayState() const override { return m_state; }

    Size DisplaySize() const override { return m_displaySize; }
    // DisplaySize 0 with AutoSize on gives the control the video size, as
    // the real component does.
    void SetDisplaySize(Size size) override;
    bool AutoSize() const override { return m_autoSize; }
    void SetAutoSize(bool on) override;
    bool Mute() const override { return m_mute; }
    void SetMute(bool on) override;
    bool ShowTracker() const override { return m_showTracker; }
    void SetShowTracker(bool on) override;
    void setMember1028(double value) override;

    QSize videoSize() const override { return m_videoSize; }
    QWidget* control() override;

    // Script.
    void setOnOpen(OnOpen behaviour) { m_onOpen = behaviour; }
    void setDuration(double seconds) { m_duration = seconds; }
    void setPosition(double seconds) { m_position = seconds; }
    // Sets the video size and emits videoSizeChanged.
    void setVideoSize(QSize size) {
        m_videoSize = size;
        emit videoSizeChanged(size);
    }
    // Sets the state without an event.
    void setPlayState(State state) { m_state = state; }

    // Sets the state and emits PlayStateChange(old, state).
    void fireState(State state);
    // A medium that starts: 2 to 6 if playing, to 0 if not 0, then 0 to 2,
    // each with its event.
    void fireStart();
    void fireEnd() { fireState(Stopped); }
    // A medium that cannot play: 2 to 6 if playing, to 0 if not 0, then
    // mediaFailed (synchronously here; the real player reports it from the
    // event loop).
    void fireFailed(const std::string& path);
    void fireMouseMove(int16_t button, int x = 0, int y = 0) { emit MouseMove(button, 0, x, y); }
    void fireMouseDown(int16_t button, int x = 0, int y = 0) { emit MouseDown(button, 0, x, y); }
    void fireClick(int16_t button, int x = 0, int y = 0) { emit Click(button, 0, x, y); }
    void fireDblClick(int16_t button, int x = 0, int y = 0) { emit DblClick(button, 0, x, y); }
    // DisplaySize back to 4, then fullScreenClosed.
    void fireFullScreenClosed();

    // Every call in order: "Open:<path>", "Stop", "Pause", "Play", "QueueNext:<path>",
    // "ClearQueue", "CurrentPosition=<v>", "DisplaySize=<v>", "AutoSize=<0|1>",
    // "Mute=<0|1>", "ShowTracker=<0|1>", "Member1028=<v>".
    const std::vector<std::string>& calls() const { return m_calls; }
    std::vector<std::string> opens() const;
    int stopCount() const;
    void clearCalls() { m_calls.clear(); }
    double member1028() const { return m_member1028; }

private:
    void record(std::string call) { m_calls.push_back(std::move(call)); }

    OnOpen m_onOpen = OnOpen::Record;
    State m_state = Closed;
    double m_position = -1.0;
    double m_duration = 0.0;
    Size m_displaySize = Stretched;
    bool m_autoSize = false;
    bool m_mute = false;
    bool m_showTracker = false;
    double m_member1028 = 0.0;
    QSize m_videoSize;
    // Owned here until the video window takes it as a child.
    QPointer<QWidget> m_control;
    std::vector<std::string> m_calls;
};

} // namespace zuvo::test
