#pragma once

#include "platform/MediaEngine.h"
#include "platform/VideoSurfaceFactory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zuvo::test {

// A scripted media engine. It records every call and keeps a playlist model
// (replace, append, stop and clear the queue act on it as mpv's do), but
// sends no event by itself: the test sends each one, in the order it wants,
// with the helpers below. That way a test can give the player component the
// orders that real mpv produces only by chance.
class FakeEngine : public MediaEngine {
    Q_OBJECT
public:
    struct Load {
        std::string path;
        bool append = false;
        uint64_t token = 0;
        int64_t id = 0; // the entry id the reply will carry
        bool answered = false;
    };

    bool start() override;
    bool running() const override { return m_running; }
    bool drawsIntoSurface() const override { return false; }
    void loadFile(const std::string& path, bool append, uint64_t token) override;
    void stop() override;
    void clearQueue() override;
    void seek(double seconds) override { seeks.push_back(seconds); }
    void setPause(bool on) override { paused = on; }
    void setMute(bool on) override { mute = on; }
    void setScaling(Scaling value) override { scaling = value; }

    // ---- Events, sent at once ----
    // Answers every load of this path that is still unanswered, oldest
    // first; the id of the last one, 0 when none was due.
    int64_t reply(const std::string& path);
    void started(int64_t id);
    void loaded() { emit fileLoaded(); }
    void restarted() { emit playbackRestarted(); }
    void ended(int64_t id, EndReason reason = EndReason::Eof);
    void time(double seconds) { emit timePosChanged(seconds); }
    void duration(double seconds) { emit durationChanged(seconds); }
    // reply (when still due), started, duration, loaded and restarted.
    int64_t play(const std::string& path, double seconds = 20.0);

    // The newest entry of a path in the playlist model, 0 when it is not
    // there.
    int64_t idOf(const std::string& path) const;
    // The path of the entry last started and not ended since; empty if none.
    std::string current() const;
    // Loads that replaced the playlist (not appends), by path.
    std::vector<std::string> replacedWith() const;

    std::vector<Load> loads;
    std::vector<int64_t> playlist; // entry ids, in order
    std::vector<double> seeks;
    int stops = 0;
    int queueClears = 0;
    bool mute = false;
    bool paused = false;
    Scaling scaling = Scaling::Stretch;

private:
    const Load* loadOf(int64_t id) const;

    bool m_running = false;
    int64_t m_nextId = 1;
    int64_t m_current = 0;
};

// Plain widgets for the player's video surface.
class FakeSurfaceFactory : public VideoSurfaceFactory {
public:
    VideoSurface* createSurface(QWidget* parent) override;
};

} // namespace zuvo::test
