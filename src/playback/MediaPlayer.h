#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <string>

class QWidget;

namespace zuvo {

// The player component as the windows see it. MediaPlayer1 is the real one,
// on libmpv; tests of the panel and the transport use a scripted double.
//
// PlayState: 6 closed (no medium open), 0 stopped, 1 paused, 2 playing.
// Pause holds a playing medium (2 to 1) with its position and picture; Play
// resumes it from there (1 to 2). Stop while paused raises 1 to 0. Open starts
// playing: the state passes to 0 when the medium is loaded and to 2 when it
// plays. The end of a medium and Stop while playing raise 2 to 0 (Stop at
// once, before it returns). Stop while a medium is opening (opened, neither
// playing nor failed yet) takes effect as it starts, 0 to 2 then 2 to 0, or
// leaves its failure report to come. Open while playing closes the old
// medium (2 to 6), so it never reads as an end. A medium that cannot be played raises
// mediaFailed, from the event loop and never from inside Open, after the
// state has reached 0 without passing through 2.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum State : int32_t { Stopped = 0, Paused = 1, Playing = 2, Closed = 6 };
    enum Size : int32_t { NativeSize = 0, FullScreen = 3, Stretched = 4 };

    using QObject::QObject;
    ~MediaPlayer() override = default;

    virtual void Open(const std::string& path) = 0;
    virtual void Stop() = 0;
    // Only while playing, and only while paused; otherwise nothing happens.
    virtual void pause() = 0;
    virtual void play() = 0;
    // Gapless advance: the medium that follows the current one, taken up
    // without a gap at its end when the next Open names the same path.
    virtual void queueNext(const std::string& path) = 0;
    virtual void clearQueue() = 0;

    // Seconds; below 0 when there is nothing to follow.
    virtual double CurrentPosition() const = 0;
    virtual void SetCurrentPosition(double seconds) = 0;
    virtual double Duration() const = 0;
    virtual State PlayState() const = 0;

    virtual Size DisplaySize() const = 0;
    virtual void SetDisplaySize(Size size) = 0;
    virtual bool AutoSize() const = 0;
    virtual void SetAutoSize(bool on) = 0;
    virtual bool Mute() const = 0;
    virtual void SetMute(bool on) = 0;
    virtual bool ShowTracker() const = 0;
    virtual void SetShowTracker(bool on) = 0;
    // Member 1028, written once when the video window loads.
    virtual void setMember1028(double value) = 0;

    // The video's own size in pixels; empty while unknown or audio only.
    virtual QSize videoSize() const = 0;
    // The control that shows the video, placed by the video window.
    virtual QWidget* control() = 0;

signals:
    // Button: 1 left, 2 right (bit values); Shift and the position are
    // passed on but not used.
    void MouseMove(int16_t Button, int16_t Shift, int x, int y);
    void MouseDown(int16_t Button, int16_t Shift, int x, int y);
    void Click(int16_t Button, int16_t Shift, int x, int y);
    void DblClick(int16_t Button, int16_t Shift, int x, int y);
    void PlayStateChange(int32_t OldState, int32_t NewState);
    // A seek was made (by the position bar, Previous's restart, MPRIS).
    void positionSet(double seconds);
    // videoSize changed (a medium with a picture, or none any more).
    void videoSizeChanged(QSize size);
    // The medium last opened cannot be played (missing, broken, a folder).
    void mediaFailed(const QString& path);
    // The component's own full-screen display was closed by the user (the
    // video window's message 0x100E). DisplaySize has gone back to 4.
    void fullScreenClosed();
};

} // namespace zuvo
