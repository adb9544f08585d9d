#pragma once

#include <QObject>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <string>

struct mpv_handle;
struct mpv_event;

namespace zuvo {

// Owns one libmpv core and turns its events into Qt signals on the thread
// that owns the engine (the user-interface thread). The core is created on
// first use, so an engine nobody plays through costs nothing. mpv's wakeup
// callback only queues a drain; the drain reads every pending event. No call
// here waits on the core: commands and property writes are asynchronous.
class MpvEngine : public QObject {
    Q_OBJECT
public:
    struct Config {
        // "libmpv" (the render API draws the video), "gpu" (mpv draws into
        // the window given with setVideoWindow) or "null".
        std::string videoOutput = "null";
        // Empty: mpv's own choice, falling back to no sound without a server.
        std::string audioOutput;
    };

    explicit MpvEngine(Config config, QObject* parent = nullptr);
    ~MpvEngine() override;
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    // Creates the core if it does not exist yet. False when libmpv refused
    // (for instance under a non-C numeric locale).
    bool start();
    // The core, or nullptr before start() or when it failed.
    mpv_handle* handle() const { return m_handle; }
    const Config& config() const { return m_config; }

    // Loads a file, replacing what plays, or appends it to mpv's playlist so
    // that it follows the current one without a gap. loadReplied(token, …)
    // answers with the entry id that later file events carry.
    void loadFile(const std::string& path, bool append, uint64_t token);
    // Stops playback and empties mpv's playlist.
    void stop();
    // Removes every playlist entry but the one that plays.
    void clearQueue();
    void seek(double seconds);
    // Selects the video track again after the video output was lost.
    void restoreVideo();
    // The X window the "gpu" output draws into. Until one is given, no video
    // track is selected: mpv would open a window of its own. A new window
    // re-creates the video output.
    void setVideoWindow(int64_t window);
    // The window given with setVideoWindow is about to go: takes down the
    // video output before this returns (mpv ends the process on an X error
    // when its window's parent is gone first), and selects no video until a
    // new window is given.
    void releaseVideoWindow();
    void setFlag(const char* name, bool on);
    void setText(const char* name, const char* value);

signals:
    void loadReplied(uint64_t token, int error, int64_t entryId);
    void fileStarted(int64_t entryId);
    void fileLoaded();
    void playbackRestarted();
    // reason: mpv_end_file_reason; error: an mpv error code when reason is
    // MPV_END_FILE_REASON_ERROR.
    void fileEnded(int64_t entryId, int reason, int error);
    void timePosChanged(double seconds);
    void durationChanged(double seconds);
    void pauseChanged(bool on);
    void idleChanged(bool on);
    void eofReachedChanged(bool on);
    // Empty while no video is shown.
    void videoSizeChanged(QSize size);
    void muteChanged(bool on);

private slots:
    void drain();

private:
    static void wakeup(void* self);
    void handleEvent(const mpv_event& event);
    void handleProperty(const mpv_event& event);
    void commandAsync(uint64_t token, const char** args);

    Config m_config;
    mpv_handle* m_handle = nullptr;
    bool m_startFailed = false;
    int64_t m_videoWindow = 0;
    std::atomic<bool> m_drainQueued{false};
    int64_t m_width = 0;
    int64_t m_height = 0;
};

} // namespace zuvo
