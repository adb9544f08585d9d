/*
 * Compares the format check's verdict with what mpv does when it opens the same file. The test has
 * ffmpeg encode a set of media, copies each under misleading names, adds files of junk bytes, and
 * lists every path with the outcome expected of mpv. Each path then goes first to MpvJudge, which
 * confirms the expectation, and then to the check, which must agree. One mpv handle serves all the
 * files in turn, so each load has to be finished before the next begins.
 */
#include "platform/mpv/MpvFormatCheck.h"
#include "platform/mpv/MpvLibrary.h"
#include "platform/mpv/MpvNames.h"
#include "support/TempDir.h"
#include "support/qt/Media.h"

#include <gtest/gtest.h>
#include <mpv/client.h>
#include <random>
#include <string>
#include <vector>

namespace zuvo {
namespace {

using mpvformat::Verdict;

// The generator's sequence for a seed is fixed by the C++ standard, so the same seed gives the
// same junk on every run and a failure can be repeated. Each draw supplies one byte, and a size of
// 0 gives an empty string.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// What mpv itself makes of a file, with the options of Zuvo's engine that
// bear on it: true once it found a demuxer (FILE_LOADED), false when the load
// ended in an error.
class MpvJudge {
public:
    // A constructor cannot answer a failure, so any failure leaves the handle null, and the caller
    // must ask ready() before calling opens().
    MpvJudge() : m_handle(mpv_create()) {
        if (!m_handle)
            return;
        // Set before mpv_initialize, since options such as the one for configuration files are
        // read while it runs. The idle option keeps the core alive when a file ends; without it
        // the core would quit after the first one.
        for (const auto& [name, value] : {std::pair{mpvnames::kConfig, mpvnames::kNo},
                                          {mpvnames::kTerminal, mpvnames::kNo},
                                          {mpvnames::kIdle, mpvnames::kYes},
                                          {mpvnames::kVo, mpvnames::kVoNull},
                                          {mpvnames::kAo, mpvnames::kAoNull},
                                          {mpvnames::kAccessReferences, mpvnames::kNo},
                                          {mpvnames::kYtdl, mpvnames::kNo}})
            mpv_set_option_string(m_handle, name, value);
        // A handle that failed to initialize still has to be destroyed. Setting it to null then
        // keeps the destructor from destroying it a second time.
        if (mpv_initialize(m_handle) < 0) {
            mpv_terminate_destroy(m_handle);
            m_handle = nullptr;
        }
    }
    ~MpvJudge() {
        if (m_handle)
            mpv_terminate_destroy(m_handle);
    }
    bool ready() const { return m_handle != nullptr; }

    bool opens(const std::string& path) {
        // mpv takes the command as an array ended by a null pointer.
        const char* load[] = {mpvnames::kLoadfile, path.c_str(), nullptr};
        mpv_command_async(m_handle, 0, load);
        for (;;) {
            // Waits up to 20 seconds for an event and gives MPV_EVENT_NONE when none came. Other
            // events, among them the reply to the command and the start of the file, just go round
            // the loop again.
            const mpv_event* e = mpv_wait_event(m_handle, 20);
            if (e->event_id == MPV_EVENT_FILE_LOADED) {
                // The file would otherwise play on, and its end event would turn up in the next
                // call, which would take it for the failure of another file.
                const char* stop[] = {mpvnames::kStop, nullptr};
                mpv_command_async(m_handle, 0, stop);
                waitForEnd();
                return true;
            }
            // An end before FILE_LOADED means that the load failed. Silence until the timeout
            // counts as not opened too, so a stuck load cannot hang the test.
            if (e->event_id == MPV_EVENT_END_FILE || e->event_id == MPV_EVENT_NONE)
                return false;
        }
    }

private:
    // Discards events up to the end of the stopped file, leaving the queue ready for the next
    // load; it gives up after 20 seconds of silence.
    void waitForEnd() {
        for (;;) {
            const mpv_event* e = mpv_wait_event(m_handle, 20);
            if (e->event_id == MPV_EVENT_END_FILE || e->event_id == MPV_EVENT_NONE)
                return;
        }
    }
    mpv_handle* m_handle;
};

// The check may refuse a file only where mpv refuses it too: every kind of
// medium ffmpeg makes, under its own name and under names that say nothing
// or something else, goes to mpv; bytes that no demuxer takes are refused
// without it.
TEST(MpvFormatCheck, RefusesOnlyWhatMpvRefuses) {
    // The library has to be loaded before the judge makes its first mpv call.
    ASSERT_TRUE(loadMpvLibrary());
    ASSERT_TRUE(mpvformat::available());
    MpvJudge mpv;
    ASSERT_TRUE(mpv.ready());

    test::TempDir dir;
    const auto at = [&](const std::string& name) { return dir.file(name); };
    // 0.4 seconds at 25 frames a second is 10 frames, enough for a real stream while the many
    // encodes stay short.
    const std::string video = "-f lavfi -i testsrc=size=64x48:rate=25:duration=0.4 ";
    const std::string tone = "-f lavfi -i sine=frequency=440:duration=0.4 ";
    const std::string both = video + tone + "-shortest ";
    // A noisy picture, stored in an MP3's ID3 tag: a tag far larger than the
    // probe's first sizes.
    ASSERT_TRUE(test::runFfmpeg("-f lavfi -i nullsrc=s=400x400,geq=random(1)*255:128:128 "
                                "-frames:v 1 " +
                                at("noise.png")));
    struct Medium {
        const char* kind;
        std::string ffmpeg; // arguments before the output path
        // ffmpeg writes the first name; the others receive copies of its bytes, so only the name
        // differs between them.
        std::vector<std::string> names;
    };
    // Where no -f is given, ffmpeg picks the container from the extension of the first name, so
    // that name has to fit the kind. Most entries name the format outright.
    const std::vector<Medium> media = {
        {"H.264 and AAC in MP4", both + "-c:v libx264 -c:a aac", {"a.mp4", "mp4-named.mkv", "mp4"}},
        {"MPEG-4 and PCM in Matroska",
         both + "-c:v mpeg4 -c:a pcm_s16le -f matroska",
         {"a.mkv", "mkv-named.mp4", "mkv-named.avi"}},
        {"VP8 and Opus in WebM", both + "-c:v libvpx -c:a libopus -f webm", {"a.webm", "webm.mp4"}},
        {"MPEG-4 and MP3 in AVI", both + "-c:v mpeg4 -c:a libmp3lame -f avi", {"a.avi", "avi.mp4"}},
        {"H.264 and AAC in MPEG-TS",
         both + "-c:v libx264 -c:a aac -f mpegts",
         {"a.ts", "ts.mp4", "ts.bin"}},
        {"MPEG-2 program stream", both + "-c:v mpeg2video -c:a mp2 -f mpeg", {"a.mpg", "mpg.mp4"}},
        {"FLV", both + "-c:v flv -c:a aac -f flv", {"a.flv", "flv.mp4"}},
        {"WMV in ASF", both + "-c:v wmv2 -c:a wmav2 -f asf", {"a.wmv", "wmv.mp4"}},
        {"QuickTime", both + "-c:v mpeg4 -c:a aac -f mov", {"a.mov", "mov.mp4"}},
        {"H.264 elementary stream",
         video + "-c:v libx264 -f h264",
         {"a.h264", "h264-raw", "h264.mp4"}},
        {"AAC in M4A", tone + "-c:a aac -f ipod", {"a.m4a", "m4a.mp3"}},
        {"ADTS AAC", tone + "-c:a aac -f adts", {"a.aac", "adts.mp4", "adts-raw"}},
        {"AC-3", tone + "-c:a ac3 -f ac3", {"a.ac3", "ac3.mp4"}},
        {"MP3 with tags", tone + "-c:a libmp3lame -f mp3", {"a.mp3", "mp3.mp4"}},
        {"MP3 frames alone",
         tone + "-c:a libmp3lame -id3v2_version 0 -write_xing 0 -f mp3",
         {"frames.mp3", "frames.dat", "frames"}},
        {"MP3 behind a large ID3 tag",
         tone + "-i " + at("noise.png") +
             " -map 0 -map 1 -c:a libmp3lame -c:v copy -id3v2_version 3 -f mp3",
         {"tagged.mp3", "tagged.mp4"}},
        {"FLAC", tone + "-c:a flac -f flac", {"a.flac", "flac.mp4"}},
        {"Opus in Ogg", tone + "-c:a libopus -f ogg", {"a.opus", "opus.mp4"}},
        {"Vorbis in Ogg", tone + "-c:a libvorbis -f ogg", {"a.ogg", "ogg.mp3"}},
        {"WAV", tone + "-c:a pcm_s16le -f wav", {"a.wav", "wav.txt"}},
        {"Matroska audio", tone + "-c:a pcm_s16le -f matroska", {"a.mka"}},
        {"JPEG picture", video + "-frames:v 1 -f image2 -c:v mjpeg", {"a.jpg", "jpg.mp4"}},
    };
    // The label is what a failure prints; mpvOpens is the expected outcome, which the last loop
    // checks against mpv itself.
    struct Row {
        std::string label;
        std::string path;
        bool mpvOpens;
    };
    std::vector<Row> rows;
    for (const Medium& m : media) {
        const std::string first = at(m.names.front());
        // Stops the test if an encode fails, as the rows after it would be judging a file that is
        // not there.
        ASSERT_TRUE(test::runFfmpeg(m.ffmpeg + " " + first)) << m.kind;
        const std::string bytes = test::readBytes(first);
        for (const std::string& name : m.names) {
            if (name != m.names.front())
                test::writeBytes(at(name), bytes);
            rows.push_back({std::string(m.kind) + " as " + name, at(name), true});
        }
    }
    // The sizes cover the edges: nothing at all, one byte, 100 bytes, 64 KiB, and 1,048,699 bytes,
    // which is just over 1 MiB. Each random entry has its own seed.
    const std::pair<const char*, std::string> garbage[] = {
        {"junk.mp4", randomBytes(64 * 1024, 1)},
        {"junk.mkv", randomBytes(64 * 1024, 2)},
        {"junk.mp3", randomBytes(64 * 1024, 3)},
        {"junk", randomBytes(64 * 1024, 4)},
        {"large junk.mp4", randomBytes(1024 * 1024 + 123, 5)},
        {"small junk.mp4", randomBytes(100, 6)},
        {"one byte.mp4", std::string(1, 'x')},
        {"empty.mp4", std::string()},
    };
    for (const auto& [name, bytes] : garbage) {
        test::writeBytes(at(name), bytes);
        rows.push_back({std::string("garbage as ") + name, at(name), false});
    }
    rows.push_back({"the suite's broken medium", test::media().broken, false});
    // mpv's picture demuxer takes any file so named.
    test::writeBytes(at("junk.jpg"), randomBytes(64 * 1024, 7));
    // The content is junk like the rest, yet the check must let it through: refusing it would turn
    // away a file that mpv opens.
    rows.push_back({"garbage named as a picture", at("junk.jpg"), true});

    // The check takes a flag for cancelling; it stays false here, so each file is judged to the
    // end.
    const std::atomic<bool> notCancelled{false};
    for (const Row& row : rows) {
        // Confirms the table before using it. If mpv disagrees with the expected outcome, the
        // comparison below would prove nothing, so the test stops; a wrong verdict from the check
        // is only recorded, and the remaining rows still run.
        ASSERT_EQ(mpv.opens(row.path), row.mpvOpens) << row.label << ": mpv";
        EXPECT_EQ(mpvformat::check(row.path, notCancelled),
                  row.mpvOpens ? Verdict::MayOpen : Verdict::Refused)
            << row.label;
    }
}

} // namespace
} // namespace zuvo
