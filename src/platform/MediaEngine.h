#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <string>

namespace zuvo {

// What plays the media under the player component: a playlist of files that
// follow each other without a gap, and the events of each file. Every call
// returns at once; the engine answers through its signals, on the thread
// that owns it. The engine's core starts with the first call that needs it
// (start, a load, a seek), so an engine that plays nothing costs nothing.
//
// Events of one file: fileStarted(id), fileLoaded (the duration is known),
// playbackRestarted (it plays; sent again after every seek), fileEnded(id).
// fileLoaded and playbackRestarted belong to the file of the last
// fileStarted.
class MediaEngine : public QObject {
    Q_OBJECT
public:
    // Why a file ended.
    enum class EndReason { Eof, Stop, Quit, Error, Redirect };
    // How the picture fills the surface.
    enum class Scaling { Stretch, Native, KeepAspect };

    using QObject::QObject;
    ~MediaEngine() override = default;

    // Starts the core if it is not running yet. False when it cannot run.
    virtual bool start() = 0;
    virtual bool running() const = 0;
    // True when the engine draws its picture into a video surface: the first
    // load then waits until the surface is ready.
    virtual bool drawsIntoSurface() const = 0;

    // Loads a file, replacing what plays, or appends it to the playlist so
    // that it follows the current one. loadReplied(token, …) answers with
    // the entry id that later file events carry.
    virtual void loadFile(const std::string& path, bool append, uint64_t token) = 0;
    // Ends what plays and empties the playlist.
    virtual void stop() = 0;
    // Removes every playlist entry but the one that plays.
    virtual void clearQueue() = 0;
    // Absolute seek, in seconds.
    virtual void seek(double seconds) = 0;
    // Holds or resumes what plays, keeping its position and picture. A
    // load resumes: the new file always plays.
    virtual void setPause(bool on) = 0;
    // Kept while the core is not running, and given to it as it starts.
    virtual void setMute(bool on) = 0;
    virtual void setScaling(Scaling scaling) = 0;

signals:
    // error: below 0 when the load was refused (entryId is 0 then).
    void loadReplied(uint64_t token, int error, int64_t entryId);
    void fileStarted(int64_t entryId);
    void fileLoaded();
    void playbackRestarted();
    // error: the engine's error code when reason is Error.
    void fileEnded(int64_t entryId, zuvo::MediaEngine::EndReason reason, int error);
    // Below 0 while there is no position.
    void timePosChanged(double seconds);
    void durationChanged(double seconds);
    // Empty while no video is shown.
    void videoSizeChanged(QSize size);
};

} // namespace zuvo
