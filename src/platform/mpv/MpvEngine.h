#pragma once

#include "platform/MediaEngine.h"

#include <QSize>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct mpv_handle;
struct mpv_event;
struct mpv_event_property;

namespace zuvo {

// The media engine on one libmpv core: turns its events into signals on the
// thread that owns the engine (the user-interface thread). The core is
// created on first use, so an engine nobody plays through costs nothing.
// mpv's wakeup callback only queues a drain; the drain reads every pending
// event. No call here waits on the core: commands and property writes are
// asynchronous.
//
// A file that replaces what plays is first judged on a worker thread
// (mpvformat::check): one that mpv would find no demuxer for is refused there,
// with MPV_ERROR_UNKNOWN_FORMAT, without the core's detection, which costs
// about three times as much. Meanwhile the medium before it plays on; a
// refusal stops it, as mpv's own would. Appends wait behind the judged file.
// A load that follows a stop of a playing file at once (Next, Previous) goes
// straight to mpv.
class MpvEngine : public MediaEngine {
    Q_OBJECT
public:
    struct Config {
        // "libmpv" (the render API draws the video in an OpenGL widget),
        // "gpu" (mpv draws into the window given with setVideoWindow),
        // "null", or empty for the best this display has: "gpu" on X11,
        // else "libmpv" where there is OpenGL, else "null".
        std::string videoOutput;
        // Empty: mpv's own choice, falling back to no sound without a server.
        std::string audioOutput;
        // Asked as the core starts, with audioOutput empty: true while the
        // sound server is there but answers nothing. mpv would wait for it
        // to open its output, and show no picture meanwhile; the core plays
        // without sound instead until reloadAudio().
        std::function<bool()> soundServerStalled;
    };

    explicit MpvEngine(Config config, QObject* parent = nullptr);
    ~MpvEngine() override;
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    // Creates the core if it does not exist yet. False when libmpv refused
    // (for instance under a non-C numeric locale).
    bool start() override;
    bool running() const override { return m_handle != nullptr; }
    bool drawsIntoSurface() const override;
    // The core, or nullptr before start() or when it failed.
    mpv_handle* handle() const { return m_handle; }
    // mpv's video output for this engine, chosen on first use when the
    // configuration leaves it open.
    const std::string& videoOutput() const;

    void loadFile(const std::string& path, bool append, uint64_t token) override;
    void stop() override;
    void clearQueue() override;
    void seek(double seconds) override;
    void setPause(bool on) override;
    void setMute(bool on) override;
    void setScaling(Scaling scaling) override;
    // Opens the sound output again, where the medium plays: after the sound
    // server came back, which mpv does not notice by itself, or once it
    // answers after a start without sound.
    void reloadAudio();
    // Whether the medium plays without a sound output: started so for a
    // stalled server, or mpv's output failed and it fell back to none.
    bool soundless() const;
    // Selects the video track again after the video output was lost.
    void restoreVideo();
    // The X window the "gpu" output draws into. Until one is given, no video
    // track is selected: mpv would open a window of its own. A new window
    // re-creates the video output.
    void setVideoWindow(int64_t window);
    // The window given with setVideoWindow leaves the engine: no video is
    // selected until a new window is given. mpv may still draw into it until
    // its core ends, so `dispose`, which destroys the window, runs once the
    // core is gone (at once when there is none).
    void releaseVideoWindow(std::function<void()> dispose);
    void setFlag(const char* name, bool on);
    void setText(const char* name, const char* value);

signals:
    // The engine is being destroyed: the last moment to let go of a window.
    void ending();
    void pauseChanged(bool on);
    void idleChanged(bool on);
    void eofReachedChanged(bool on);
    void muteChanged(bool on);
    // The sound output failed and mpv plays on without sound.
    void soundOutputLost();

private slots:
    void drain();

private:
    static void wakeup(void* self);
    void handleEvent(const mpv_event& event);
    void handleProperty(const mpv_event& event);
    void videoDimensionChanged(int64_t& dimension, int64_t value);
    void commandAsync(uint64_t token, const char** args);
    void applyMute();
    void applyScaling();
    void resume();
    struct Check;
    void startCheck(const std::string& path, uint64_t token);
    void checked(const std::shared_ptr<Check>& check, bool refused);
    void cancelCheck();
    void issueLoad(const std::string& path, bool append, uint64_t token);

    // A watched property: observed under its place in kWatched, and what
    // its change does.
    struct Watched {
        const char* name;
        int format; // mpv_format
        void (*changed)(MpvEngine& engine, const mpv_event_property& property);
    };
    static const Watched kWatched[];

    Config m_config;
    mutable std::string m_videoOutput;
    bool m_mute = false;
    bool m_paused = false;
    Scaling m_scaling = Scaling::Stretch;
    mpv_handle* m_handle = nullptr;
    bool m_startFailed = false;
    // The core started without sound for a stalled sound server.
    bool m_soundHeld = false;
    std::string m_currentAo; // mpv's output now; empty while none is open
    int64_t m_videoWindow = 0;
    // Windows to destroy once the core is gone.
    std::vector<std::function<void()>> m_disposals;
    std::atomic<bool> m_drainQueued{false};
    // The file being judged before its load, and the appends held behind it.
    std::shared_ptr<Check> m_check;
    std::vector<std::pair<std::string, uint64_t>> m_heldAppends;
    // A file was loaded since the last stop: the core may be playing.
    bool m_loaded = false;
    // stop() ended a loaded file in this turn of the event loop.
    bool m_stoppedJustNow = false;
    int64_t m_width = 0;
    int64_t m_height = 0;
};

} // namespace zuvo
