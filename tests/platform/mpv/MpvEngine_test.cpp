/*
 * Plays small media files through a real engine whose video and sound go to mpv's null outputs,
 * and checks which events come out, in what order and on which thread. Most tests build an engine,
 * attach an EventLog, issue loads, stops or seeks, and then run the event loop with waitUntil
 * until a given line of text is logged. The number passed to loadFile comes back in the matching
 * "reply" line, which is how loads in flight are told apart. A load has two possible refusers, the
 * format check and the core itself, and the tests tell them by whether a negative reply or an "end
 * error" arrives.
 */
#include "platform/mpv/MpvEngine.h"
#include "platform/mpv/MpvNames.h"
#include "support/TempDir.h"
#include "support/qt/Media.h"
#include "support/qt/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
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
    // Reached only by a value outside the cases above; the odd text then makes a comparison of
    // logged lines fail visibly.
    return "?";
}

// Records the engine's file events as text, checking that each arrives on
// the thread that owns the engine.
struct EventLog {
    explicit EventLog(MpvEngine& engine) {
        // Each handler below captures this lambda by copy, since the local is gone once the
        // constructor returns.
        auto onGuiThread = [this] {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                offThread = true;
        };
        // Connected without a receiver object, so Qt runs the handler directly on whichever thread
        // emits the signal. A receiver living on the GUI thread would have the call queued over to
        // it, and offThread could never become true.
        QObject::connect(
            &engine, &MpvEngine::loadReplied, [=, this](uint64_t t, int e, int64_t id) {
                onGuiThread();
                lines.push_back("reply " + std::to_string(t) + " " + std::to_string(e));
                // A refused load leaves the id of the last accepted one in place, or 0 if there
                // was none.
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
    // Compares whole lines, so a reply must be asked for with both its number and its error code,
    // as in "reply 7 0".
    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> lines;
    // They stay 0 until the matching event, so a test must check one of them against 0 before
    // finding them equal means anything.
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
        // The string belongs to mpv's allocator and goes back through mpv_free. A property that
        // cannot be read gives null, which EXPECT_STREQ reports as a mismatch instead of crashing.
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
    // A value no medium has, so the check on the duration fails if the signal never comes.
    double duration = -1;
    QObject::connect(&engine, &MpvEngine::videoSizeChanged, [&](QSize s) {
        // Empty again once the medium has ended.
        if (!s.isEmpty())
            videoSize = s;
    });
    QObject::connect(&engine, &MpvEngine::durationChanged, [&](double d) { duration = d; });
    // Nothing calls start() here: the load brings the core up by itself.
    engine.loadFile(test::media().clip, false, 7);
    ASSERT_TRUE(waitUntil([&] { return log.has("end eof"); })) << log.lines.size();
    // The whole log is compared, so a repeated, missing or additional event fails the test as well
    // as a wrong order.
    const std::vector<std::string> expected{"reply 7 0", "start", "loaded", "restart", "end eof"};
    EXPECT_EQ(log.lines, expected);
    EXPECT_NE(log.replyId, 0);
    EXPECT_EQ(log.replyId, log.startId);
    EXPECT_EQ(log.replyId, log.endId);
    EXPECT_NEAR(duration, 2.0, 0.1);
    EXPECT_EQ(videoSize, QSize(64, 48));
    EXPECT_FALSE(log.offThread);
}

// Lets every judged file's verdict reach the engine.
void settleChecks() {
    // The order matters: once the pool is idle, every verdict has been handed over, and running
    // events then delivers them. Tests call this before asserting that something did not happen,
    // as an early look would pass for the wrong reason.
    QThreadPool::globalInstance()->waitForDone();
    test::runEventsFor(50);
}

TEST(MpvEngine, AFileNoDemuxerTakesIsRefusedBeforeTheCoreOpensIt) {
    MpvEngine engine(silent());
    EventLog log(engine);
    engine.loadFile(test::media().broken, false, 1);
    ASSERT_TRUE(waitUntil([&] { return !log.lines.empty(); }));
    settleChecks();
    // The refusal is the sole line: no "start" and no "end" follow, even after the checks have
    // settled.
    const std::vector<std::string> expected{"reply 1 " + std::to_string(MPV_ERROR_UNKNOWN_FORMAT)};
    EXPECT_EQ(log.lines, expected);
}

TEST(MpvEngine, AFileThatPassesTheCheckButNotMpvEndsWithAnError) {
    // An MP4 file type box before the bytes: the probe takes it for MP4, and
    // only opening it shows that there is nothing to play.
    test::TempDir dir;
    const std::string headerOnly = dir.file("header only.mp4");
    // The length is given because the bytes contain zeros, at the first of which the string would
    // otherwise end. It is also the box's own size: 4 bytes of size, 8 of "ftypisom", 4 of version
    // and 8 of "isommp41" make 24, or 0x18. The literal is split after \x18 because the f of
    // "ftyp" is a hex digit and would be read into the escape.
    test::writeBytes(headerOnly, std::string("\0\0\0\x18"
                                             "ftypisom\0\0\x02\0"
                                             "isommp41",
                                             24) +
                                     test::readBytes(test::media().broken));
    MpvEngine engine(silent());
    EventLog log(engine);
    engine.loadFile(headerOnly, false, 1);
    ASSERT_TRUE(waitUntil([&] { return log.has("end error"); }));
    // Accepting the load and failing to play it are separate answers: the reply is a success, and
    // the failure comes with the end event.
    EXPECT_TRUE(log.has("reply 1 0"));
    EXPECT_FALSE(log.has("restart"));
    EXPECT_LT(log.endError, 0);
}

TEST(MpvEngine, ARefusedFileEndsWhatPlayedAndWhatWasQueuedBehindIt) {
    MpvEngine engine(silent());
    EventLog log(engine);
    engine.loadFile(test::media().clip, false, 1);
    ASSERT_TRUE(waitUntil([&] { return log.has("restart"); }));
    engine.loadFile(test::media().broken, false, 2);
    // This clip is playable and still gets the refusal, because it was queued behind a file that
    // was refused.
    engine.loadFile(test::media().clip, true, 3);
    const std::string refused = std::to_string(MPV_ERROR_UNKNOWN_FORMAT);
    // Waits for both lines, so the test does not depend on which of them comes first.
    ASSERT_TRUE(waitUntil([&] { return log.has("end stop") && log.has("reply 3 " + refused); }));
    EXPECT_TRUE(log.has("reply 2 " + refused));
    settleChecks();
    // The one start is that of load 1; the clip queued as load 3 must never begin.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "start"), 1);
}

TEST(MpvEngine, AFileBeingJudgedGivesWayToTheNextLoadOrAStop) {
    MpvEngine engine(silent());
    EventLog log(engine);
    engine.loadFile(test::media().broken, false, 1);
    // Nothing plays yet, so this stop only drops load 1 while it is being judged. Load 3 then
    // displaces load 2 in the same way, while load 4 is queued and so leaves load 3 alone.
    engine.stop();
    engine.loadFile(test::media().broken, false, 2);
    engine.loadFile(test::media().clip, false, 3);
    engine.loadFile(test::media().audioOnly, true, 4);
    ASSERT_TRUE(waitUntil([&] { return log.has("reply 4 0"); }));
    settleChecks();
    // Only the last load and what was queued behind it are answered.
    EXPECT_FALSE(log.has("reply 1 " + std::to_string(MPV_ERROR_UNKNOWN_FORMAT)));
    EXPECT_FALSE(log.has("reply 2 " + std::to_string(MPV_ERROR_UNKNOWN_FORMAT)));
    EXPECT_TRUE(log.has("reply 3 0"));
    // Being first also shows that the queued load 4 was not answered ahead of the load it waits
    // behind.
    EXPECT_EQ(log.lines.front(), "reply 3 0");
}

// A property that cannot be read becomes an empty string, which equals neither "yes" nor "no", so
// a caller that polls simply keeps waiting. The text is copied before mpv's buffer is freed.
std::string propertyOf(MpvEngine& engine, const char* name) {
    char* value = mpv_get_property_string(engine.handle(), name);
    std::string text = value ? value : "";
    mpv_free(value);
    return text;
}

TEST(MpvEngine, ALoadRightAfterAStopOfWhatPlayedGoesStraightToTheCore) {
    // Next and Previous: held for the check, the load would reach a core that
    // has gone idle and closed its sound and video outputs, which it then
    // opens again, late to sound. Sent with the stop, it keeps them.
    MpvEngine engine(silent());
    EventLog log(engine);
    engine.loadFile(test::media().clip, false, 1);
    ASSERT_TRUE(waitUntil([&] { return log.has("restart"); }));
    engine.stop();
    // The broken file makes the route visible. Judged first, it would get a negative reply and no
    // end event; sent straight to the core, it gets "reply 2 0" and then "end error".
    engine.loadFile(test::media().broken, false, 2);
    ASSERT_TRUE(waitUntil([&] { return log.has("end error"); }));
    EXPECT_TRUE(log.has("reply 2 0"));
    // A stop by itself is not followed so.
    test::runEventsFor(20);
    // Events have run since the stop, so this load is judged again and the same file is now
    // refused by the check.
    engine.loadFile(test::media().broken, false, 3);
    EXPECT_TRUE(
        waitUntil([&] { return log.has("reply 3 " + std::to_string(MPV_ERROR_UNKNOWN_FORMAT)); }));
}

TEST(MpvEngine, MuteAndScalingSetBeforeTheCoreStartsReachItAsItStarts) {
    MpvEngine engine(silent());
    engine.setMute(true);
    engine.setScaling(MediaEngine::Scaling::Native);
    // Setting values must not start the core as a side effect; they are held until start().
    EXPECT_EQ(engine.handle(), nullptr);
    ASSERT_TRUE(engine.start());
    // Polled rather than read once, so the test does not rely on the values being in place the
    // moment start() returns.
    EXPECT_TRUE(waitUntil([&] {
        return propertyOf(engine, mpvnames::kMute) == "yes" &&
               propertyOf(engine, mpvnames::kVideoUnscaled) == "yes" &&
               propertyOf(engine, mpvnames::kKeepAspect) == "yes";
    }));
    // Native is unscaled with the aspect kept; Stretch turns both off, so each property has to
    // change on the running core.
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
    // Seeks only once playback is under way, when there is a position to move.
    ASSERT_TRUE(waitUntil([&] { return log.has("restart"); }));
    engine.setMute(true);
    engine.seek(1.5);
    EXPECT_TRUE(waitUntil([&] { return muted && position >= 1.5; }));
    engine.stop();
    // "end stop" tells the requested stop from the clip running out, which would log "end eof".
    EXPECT_TRUE(waitUntil([&] { return log.has("end stop"); }));
}

} // namespace
} // namespace zuvo
