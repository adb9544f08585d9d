#include "platform/mpv/MpvEngine.h"
#include "platform/mpv/MpvNames.h"
#include "support/qt/Media.h"
#include "support/qt/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <string>
#include <vector>

namespace zuvo {
namespace {

using zuvo::test::waitUntil;

const char* reasonName(MediaEngine::EndReason reason) {
    switch (reason) {
    case MediaEngine::EndReason::Eof:
        return "eof";
    case MediaEngine::EndReason::Stop:
        return "stop";
    case MediaEngine::EndReason::Quit:
        return "quit";
    case MediaEngine::EndReason::Error:
        return "error";
    case MediaEngine::EndReason::Redirect:
        return "redirect";
    }
    return "?";
}

// Records the engine's file events as text, checking that each arrives on
// the thread that owns the engine.
struct EventLog {
    explicit EventLog(MpvEngine& engine) {
        auto onGuiThread = [this] {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                offThread = true;
        };
        QObject::connect(
            &engine, &MpvEngine::loadReplied, [=, this](uint64_t t, int e, int64_t id) {
                onGuiThread();
                lines.push_back("reply " + std::to_string(t) + " " + std::to_string(e));
                if (e >= 0)
                    replyId = id;
            });
        QObject::connect(&engine, &MpvEngine::fileStarted, [=, this](int64_t id) {
            onGuiThread();
            lines.push_back("start");
            startId = id;
        });
        QObject::connect(&engine, &MpvEngine::fileLoaded, [=, this] {
            onGuiThread();
            lines.push_back("loaded");
        });
        QObject::connect(&engine, &MpvEngine::playbackRestarted, [=, this] {
            onGuiThread();
            lines.push_back("restart");
        });
        QObject::connect(&engine, &MpvEngine::fileEnded,
                         [=, this](int64_t id, MediaEngine::EndReason reason, int e) {
                             onGuiThread();
                             lines.push_back(std::string("end ") + reasonName(reason));
                             endId = id;
                             endError = e;
                         });
    }
    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> lines;
    int64_t replyId = 0, startId = 0, endId = 0;
    int endError = 0;
    bool offThread = false;
};

MpvEngine::Config silent() {
    MpvEngine::Config config;
    config.videoOutput = "null";
    config.audioOutput = "null";
    return config;
}

TEST(MpvEngine, CoreStartsOnlyWhenAsked) {
    MpvEngine engine(silent());
    EXPECT_EQ(engine.handle(), nullptr);
    ASSERT_TRUE(engine.start());
    EXPECT_NE(engine.handle(), nullptr);
    // Zuvo's choices, not the user's configuration.
    for (const char* name : {mpvnames::kConfig, mpvnames::kLoadScripts, mpvnames::kOsc,
                             mpvnames::kInputDefaultBindings, mpvnames::kKeepOpen,
                             mpvnames::kResumePlayback, mpvnames::kTerminal}) {
        char* value = mpv_get_property_string(engine.handle(), name);
        EXPECT_STREQ(value, "no") << name;
        mpv_free(value);
    }
    char* fallback = mpv_get_property_string(engine.handle(), mpvnames::kAudioFallbackToNull);
    EXPECT_STREQ(fallback, "yes");
    mpv_free(fallback);
}

TEST(MpvEngine, OneMediumGivesItsEventsInOrderOnTheGuiThread) {
    MpvEngine engine(silent());
    EventLog log(engine);
    QSize videoSize;
    double duration = -1;
    QObject::connect(&engine, &MpvEngine::videoSizeChanged, [&](QSize s) {
        // Empty again once the medium has ended.
        if (!s.isEmpty())
            videoSize = s;
    });
    QObject::connect(&engine, &MpvEngine::durationChanged, [&](double d) { duration = d; });
    engine.loadFile(test::media().clip, false, 7);
    ASSERT_TRUE(waitUntil([&] { return log.has("end eof"); })) << log.lines.size();
    const std::vector<std::string> expected{"reply 7 0", "start", "loaded", "restart", "end eof"};
    EXPECT_EQ(log.lines, expected);
    EXPECT_NE(log.replyId, 0);
    EXPECT_EQ(log.replyId, log.startId);
    EXPECT_EQ(log.replyId, log.endId);
    EXPECT_NEAR(duration, 2.0, 0.1);
    EXPECT_EQ(videoSize, QSize(64, 48));
    EXPECT_FALSE(log.offThread);
}

TEST(MpvEngine, BrokenFileEndsWithAnError) {
    MpvEngine engine(silent());
    EventLog log(engine);
    engine.loadFile(test::media().broken, false, 1);
    ASSERT_TRUE(waitUntil([&] { return log.has("end error"); }));
    EXPECT_FALSE(log.has("restart"));
    EXPECT_LT(log.endError, 0);
}

std::string propertyOf(MpvEngine& engine, const char* name) {
    char* value = mpv_get_property_string(engine.handle(), name);
    std::string text = value ? value : "";
    mpv_free(value);
    return text;
}

TEST(MpvEngine, MuteAndScalingSetBeforeTheCoreStartsReachItAsItStarts) {
    MpvEngine engine(silent());
    engine.setMute(true);
    engine.setScaling(MediaEngine::Scaling::Native);
    EXPECT_EQ(engine.handle(), nullptr);
    ASSERT_TRUE(engine.start());
    EXPECT_TRUE(waitUntil([&] {
        return propertyOf(engine, mpvnames::kMute) == "yes" &&
               propertyOf(engine, mpvnames::kVideoUnscaled) == "yes" &&
               propertyOf(engine, mpvnames::kKeepAspect) == "yes";
    }));
    engine.setScaling(MediaEngine::Scaling::Stretch);
    EXPECT_TRUE(waitUntil([&] {
        return propertyOf(engine, mpvnames::kVideoUnscaled) == "no" &&
               propertyOf(engine, mpvnames::kKeepAspect) == "no";
    }));
}

TEST(MpvEngine, MuteAndSeekReachTheCore) {
    MpvEngine engine(silent());
    EventLog log(engine);
    bool muted = false;
    double position = -1;
    QObject::connect(&engine, &MpvEngine::muteChanged, [&](bool on) { muted = on; });
    QObject::connect(&engine, &MpvEngine::timePosChanged, [&](double s) { position = s; });
    engine.loadFile(test::media().clip, false, 1);
    ASSERT_TRUE(waitUntil([&] { return log.has("restart"); }));
    engine.setMute(true);
    engine.seek(1.5);
    EXPECT_TRUE(waitUntil([&] { return muted && position >= 1.5; }));
    engine.stop();
    EXPECT_TRUE(waitUntil([&] { return log.has("end stop"); }));
}

} // namespace
} // namespace zuvo
