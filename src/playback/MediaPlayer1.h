#pragma once

#include "platform/MediaEngine.h"
#include "platform/VideoSurfaceFactory.h"
#include "playback/MediaPlayer.h"

#include <QPointer>
#include <QSlider>
#include <memory>
#include <string>

class QTimer;

namespace zuvo {

class VideoSurface;

// The player component on a media engine (libmpv in the program). Zuvo's
// own state (PlayState, the position, the duration, the video size) lives
// here and follows the engine's events, so that no read waits on the
// engine. The engine's core starts with the first medium, and the video
// surface, made by the engine's surface factory, when the control is first
// shown: a hidden player costs next to nothing.
//
// Each load gets a token; the engine answers it with a playlist entry id,
// and only file events of the entry being followed change the state, so the
// end of a replaced or stopped medium never reads as the end of the new one.
//
// Gapless advance: queueNext appends the next medium to the engine's
// playlist. At the end of the current one the state still goes 2 to 0; when
// the handler then calls Open with the queued path, the component follows
// the entry the engine has already started instead of loading the file
// again, and raises 0 to 2 as that entry plays. Open of any other path drops
// the queue.
//
// Member 1028 is stored and has no visible effect.
class MediaPlayer1 : public MediaPlayer {
    Q_OBJECT
public:
    MediaPlayer1(std::shared_ptr<MediaEngine> engine, std::unique_ptr<VideoSurfaceFactory> surfaces,
                 QObject* parent = nullptr);
    ~MediaPlayer1() override;

    void Open(const std::string& path) override;
    void Stop() override;
    void pause() override;
    void play() override;
    void queueNext(const std::string& path) override;
    void clearQueue() override;

    double CurrentPosition() const override { return m_position; }
    void SetCurrentPosition(double seconds) override;
    double Duration() const override { return m_duration; }
    State PlayState() const override { return m_state; }

    Size DisplaySize() const override { return m_displaySize; }
    void SetDisplaySize(Size size) override;
    bool AutoSize() const override { return m_autoSize; }
    void SetAutoSize(bool on) override { m_autoSize = on; }
    bool Mute() const override { return m_mute; }
    void SetMute(bool on) override;
    bool ShowTracker() const override { return m_showTracker; }
    void SetShowTracker(bool on) override;
    void setMember1028(double value) override { m_member1028 = value; }

    QSize videoSize() const override { return m_videoSize; }
    QWidget* control() override;

    // The full-screen display, while it exists (for tests and placement).
    QWidget* fullScreenWindow() const { return m_fullScreen; }
    // The widget that shows the video, once the control was first shown.
    QWidget* videoSurface() const { return m_surface; }
    // The seek strip under the video, once the control was first shown.
    QSlider* tracker() const { return m_tracker; }
    MediaEngine& engine() const { return *m_engine; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool startEngine();
    void setState(State state);
    // Open was called and the medium neither plays nor has failed yet.
    bool opening() const;
    // 0 to 2, and a Stop that came while the medium was opening.
    void startPlaying();
    void failLater(const std::string& path);
    void fail(const std::string& path);
    void clearQueueState();
    void issueLoad();
    bool waitsForSurface() const;

    void onLoadReplied(uint64_t token, int error, int64_t entryId);
    void onFileStarted(int64_t entryId);
    void onFileLoaded();
    void onPlaybackRestarted();
    void onFileEnded(int64_t entryId, MediaEngine::EndReason reason, int error);
    void onTimePos(double seconds);
    void onDuration(double seconds);
    void onVideoSize(QSize size);

    void ensureSurface();
    void enterFullScreen();
    void leaveFullScreen();
    void applyScaling();
    void fitToVideo();
    void updateTracker();
    void updateWindowPainting();
    bool handleMouse(QEvent* event);

    std::shared_ptr<MediaEngine> m_engine;
    std::unique_ptr<VideoSurfaceFactory> m_surfaces;

    State m_state = Closed;
    double m_position = -1.0;
    double m_duration = 0.0;
    QSize m_videoSize;

    // The medium being followed.
    std::string m_path;
    uint64_t m_nextToken = 1;
    uint64_t m_openToken = 0;
    int64_t m_entryId = 0;
    bool m_started = false;
    // Bumped by every Open and Stop: a failure report queued for an older
    // request is dropped.
    uint64_t m_generation = 0;
    // The entry the engine itself says it is playing (its last fileStarted).
    int64_t m_engineEntry = 0;
    // Stop was called while the medium was opening.
    bool m_stopPending = false;
    // A failure report is queued for the medium last opened.
    bool m_failPending = false;
    // A load held back until the video surface is ready.
    bool m_loadPending = false;
    QTimer* m_surfaceWait = nullptr;

    // The medium queued behind the current one.
    std::string m_queuedPath;
    uint64_t m_queueToken = 0;
    int64_t m_queuedId = 0;
    bool m_queuedLoaded = false;
    bool m_queuedRestarted = false;

    Size m_displaySize = Stretched;
    bool m_autoSize = false;
    bool m_mute = false;
    bool m_showTracker = false;
    double m_member1028 = 0.0;

    QPointer<QWidget> m_control;
    // The surface's widget; m_video is valid while it exists.
    QPointer<QWidget> m_surface;
    VideoSurface* m_video = nullptr;
    QPointer<QSlider> m_tracker;
    QPointer<QWidget> m_fullScreen;
    bool m_trackerUpdating = false;
    bool m_suppressClick = false;
};

} // namespace zuvo
