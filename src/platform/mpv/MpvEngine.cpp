#include "platform/mpv/MpvEngine.h"

#include "platform/mpv/MpvEmbedWidget.h"
#include "platform/mpv/MpvFormatCheck.h"
#include "platform/mpv/MpvGlVideo.h"
#include "platform/mpv/MpvNames.h"
#include "platform/mpv/MpvReaper.h"
#include "platform/mpv/MpvStartOptions.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <cstring>
#include <iterator>
#include <mpv/client.h>
#include <string>

namespace zuvo {

namespace names = mpvnames;

namespace {

bool flagOf(const mpv_event_property& p) {
    return p.format == MPV_FORMAT_FLAG && p.data && *static_cast<int*>(p.data) != 0;
}

// A double property; -1 while the property is unavailable.
double doubleOf(const mpv_event_property& p) {
    return p.format == MPV_FORMAT_DOUBLE && p.data ? *static_cast<double*>(p.data) : -1.0;
}

int64_t intOf(const mpv_event_property& p) {
    return p.format == MPV_FORMAT_INT64 && p.data ? *static_cast<int64_t*>(p.data) : 0;
}

int64_t entryIdOf(const mpv_node& result) {
    if (result.format != MPV_FORMAT_NODE_MAP || !result.u.list)
        return 0;
    const mpv_node_list& map = *result.u.list;
    for (int i = 0; i < map.num; ++i)
        if (std::strcmp(map.keys[i], names::kPlaylistEntryId) == 0 &&
            map.values[i].format == MPV_FORMAT_INT64)
            return map.values[i].u.int64;
    return 0;
}

// The value of mpv's "vo" option for an output: mpv takes the first in the
// list that starts. Without a usable GL (no GPU driver, or one too old for
// mpv's renderer) "gpu" gives way to "x11", which needs none, and either
// gives way to "null": a medium with sound then plays without its picture
// instead of failing as a whole.
std::string outputListOf(const std::string& vo) {
    const std::string null = names::kVoNull;
    if (vo == names::kVoGpu)
        return vo + ',' + names::kVoX11 + ',' + null;
    if (vo == names::kVoLibmpv)
        return vo + ',' + null;
    return vo;
}

MediaEngine::EndReason endReasonOf(mpv_end_file_reason reason) {
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        return MediaEngine::EndReason::Eof;
    case MPV_END_FILE_REASON_STOP:
        return MediaEngine::EndReason::Stop;
    case MPV_END_FILE_REASON_QUIT:
        return MediaEngine::EndReason::Quit;
    case MPV_END_FILE_REASON_REDIRECT:
        return MediaEngine::EndReason::Redirect;
    case MPV_END_FILE_REASON_ERROR:
    default:
        return MediaEngine::EndReason::Error;
    }
}

} // namespace

// Every property the engine watches, with what a change of it does.
const MpvEngine::Watched MpvEngine::kWatched[] = {
    {names::kTimePos, MPV_FORMAT_DOUBLE,
     [](MpvEngine& e, const mpv_event_property& p) { emit e.timePosChanged(doubleOf(p)); }},
    {names::kDuration, MPV_FORMAT_DOUBLE,
     [](MpvEngine& e, const mpv_event_property& p) { emit e.durationChanged(doubleOf(p)); }},
    {names::kPause, MPV_FORMAT_FLAG,
     [](MpvEngine& e, const mpv_event_property& p) { emit e.pauseChanged(flagOf(p)); }},
    {names::kIdleActive, MPV_FORMAT_FLAG,
     [](MpvEngine& e, const mpv_event_property& p) { emit e.idleChanged(flagOf(p)); }},
    {names::kEofReached, MPV_FORMAT_FLAG,
     [](MpvEngine& e, const mpv_event_property& p) { emit e.eofReachedChanged(flagOf(p)); }},
    {names::kDwidth, MPV_FORMAT_INT64,
     [](MpvEngine& e, const mpv_event_property& p) {
         e.videoDimensionChanged(e.m_width, intOf(p));
     }},
    {names::kDheight, MPV_FORMAT_INT64,
     [](MpvEngine& e, const mpv_event_property& p) {
         e.videoDimensionChanged(e.m_height, intOf(p));
     }},
    {names::kMute, MPV_FORMAT_FLAG,
     [](MpvEngine& e, const mpv_event_property& p) { emit e.muteChanged(flagOf(p)); }},
    {names::kCurrentAo, MPV_FORMAT_STRING,
     [](MpvEngine& e, const mpv_event_property& p) {
         // mpv falls back to no sound when its output fails (the sound
         // server went away), and stays there.
         const char* ao = p.format == MPV_FORMAT_STRING && p.data
                              ? *static_cast<const char* const*>(p.data)
                              : nullptr;
         e.m_currentAo = ao ? ao : "";
         if (ao && std::strcmp(ao, names::kAoNull) == 0 && e.m_config.audioOutput.empty() &&
             !e.m_soundHeld)
             emit e.soundOutputLost();
     }},
};

// A file being judged: its load waits for the verdict.
struct MpvEngine::Check {
    std::string path;
    uint64_t token = 0;
    std::atomic<bool> cancelled{false};
};

MpvEngine::MpvEngine(Config config, QObject* parent)
    : MediaEngine(parent), m_config(std::move(config)) {}

MpvEngine::~MpvEngine() {
    cancelCheck();
    emit ending();
    auto disposals = [list = std::move(m_disposals)] {
        for (const auto& dispose : list)
            dispose();
    };
    if (!m_handle) {
        disposals();
        return;
    }
    // After this returns mpv calls no more wakeups, so no drain is queued
    // for an engine that is gone.
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    // The core may take long to end (a frozen sound server holds it up):
    // the user-interface thread does not wait for it.
    MpvReaper::reap(m_handle, std::move(disposals));
}

const std::string& MpvEngine::videoOutput() const {
    if (m_videoOutput.empty()) {
        const std::string& asked = m_config.videoOutput;
        // The render API needs a GL context from Qt (the offscreen platform
        // has none) and the GL video module; mpv's own "gpu" output makes
        // its own context, and gives way to outputs that need none where it
        // cannot, so X11 needs neither a probe of Qt's GL nor the module.
        if (asked == names::kVoLibmpv)
            m_videoOutput = glVideoAvailable() ? names::kVoLibmpv : names::kVoNull;
        else if (!asked.empty())
            m_videoOutput = asked;
        else if (embeddedVideoAvailable())
            m_videoOutput = names::kVoGpu;
        else
            m_videoOutput = glVideoAvailable() ? names::kVoLibmpv : names::kVoNull;
    }
    return m_videoOutput;
}

bool MpvEngine::drawsIntoSurface() const {
    const std::string& vo = videoOutput();
    return vo == names::kVoGpu || vo == names::kVoLibmpv;
}

bool MpvEngine::start() {
    if (m_handle)
        return true;
    if (m_startFailed)
        return false;
    mpv_handle* h = mpv_create();
    if (!h) {
        m_startFailed = true;
        return false;
    }
    for (const auto& [name, value] : names::kStartOptions)
        mpv_set_option_string(h, name, value);
    mpv_set_option_string(h, names::kVo, outputListOf(videoOutput()).c_str());
    m_soundHeld = m_config.audioOutput.empty() && m_config.soundServerStalled &&
                  m_config.soundServerStalled();
    const std::string ao = m_soundHeld ? names::kAoNull : m_config.audioOutput;
    if (!ao.empty())
        mpv_set_option_string(h, names::kAo, ao.c_str());
    if (videoOutput() == names::kVoGpu) {
        // OpenGL through EGL on X11, as mpv draws on its own; Mesa's
        // software renderer is accepted where there is no GPU.
        mpv_set_option_string(h, names::kGpuContext, names::kX11Egl);
        mpv_set_option_string(h, names::kOpenglSw, names::kYes);
        if (m_videoWindow != 0)
            mpv_set_option_string(h, names::kWid, std::to_string(m_videoWindow).c_str());
        else
            mpv_set_option_string(h, names::kVid, names::kNo);
    }
    if (mpv_initialize(h) < 0) {
        mpv_terminate_destroy(h);
        m_startFailed = true;
        return false;
    }
    m_handle = h;
    // An observed property's reply_userdata is its place in the table, from 1.
    for (size_t i = 0; i < std::size(kWatched); ++i)
        mpv_observe_property(h, i + 1, kWatched[i].name,
                             static_cast<mpv_format>(kWatched[i].format));
    mpv_set_wakeup_callback(h, &MpvEngine::wakeup, this);
    applyMute();
    applyScaling();
    return true;
}

void MpvEngine::wakeup(void* self) {
    // mpv's own thread: no client API call here, only a queued drain, and
    // only one queued at a time.
    auto* engine = static_cast<MpvEngine*>(self);
    if (!engine->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(engine, "drain", Qt::QueuedConnection);
}

void MpvEngine::drain() {
    m_drainQueued.store(false);
    // A handler may destroy the engine (its player closes): stop reading.
    QPointer<MpvEngine> alive(this);
    while (alive && m_handle) {
        mpv_event* event = mpv_wait_event(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvEngine::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata != 0) {
            const auto* cmd = static_cast<const mpv_event_command*>(event.data);
            emit loadReplied(event.reply_userdata, event.error,
                             event.error >= 0 && cmd ? entryIdOf(cmd->result) : 0);
        }
        break;
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        emit fileStarted(start ? start->playlist_entry_id : 0);
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        emit fileLoaded();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        emit playbackRestarted();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end)
            emit fileEnded(end->playlist_entry_id, endReasonOf(end->reason), end->error);
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
        handleProperty(event);
        break;
    default:
        break;
    }
}

void MpvEngine::handleProperty(const mpv_event& event) {
    const auto* p = static_cast<const mpv_event_property*>(event.data);
    const uint64_t id = event.reply_userdata;
    if (p && id >= 1 && id <= std::size(kWatched))
        kWatched[id - 1].changed(*this, *p);
}

void MpvEngine::videoDimensionChanged(int64_t& dimension, int64_t value) {
    dimension = value;
    const bool known = m_width > 0 && m_height > 0;
    emit videoSizeChanged(known ? QSize(int(m_width), int(m_height)) : QSize());
}

void MpvEngine::commandAsync(uint64_t token, const char** args) {
    if (start())
        mpv_command_async(m_handle, token, args);
}

void MpvEngine::loadFile(const std::string& path, bool append, uint64_t token) {
    if (append) {
        if (m_check)
            m_heldAppends.emplace_back(path, token);
        else
            issueLoad(path, true, token);
        return;
    }
    // mpv keeps its pause across files.
    resume();
    // A newer file replaces the one being judged.
    cancelCheck();
    if (m_stoppedJustNow) {
        // Next and Previous: a stop of what played, then this load, at once.
        // mpv takes the two together and keeps its sound and video outputs;
        // with the load held for the check it would close them in between
        // and open them again (some 70 ms before the sound). The file is
        // left to mpv's own detection.
        m_stoppedJustNow = false;
        issueLoad(path, false, token);
        return;
    }
    // The verdict comes back through the event loop of the application.
    if (start() && QCoreApplication::instance() && mpvformat::available())
        startCheck(path, token);
    else
        issueLoad(path, false, token);
}

void MpvEngine::issueLoad(const std::string& path, bool append, uint64_t token) {
    const char* args[] = {names::kLoadfile, path.c_str(), append ? names::kAppend : names::kReplace,
                          nullptr};
    m_loaded = true;
    commandAsync(token, args);
}

void MpvEngine::startCheck(const std::string& path, uint64_t token) {
    auto check = std::make_shared<Check>();
    check->path = path;
    check->token = token;
    m_check = check;
    // The verdict goes to the application object, which outlives every
    // engine, and finds the engine again on this thread.
    QPointer<MpvEngine> engine(this);
    QThreadPool::globalInstance()->start([check, engine] {
        const mpvformat::Verdict verdict = mpvformat::check(check->path, check->cancelled);
        if (verdict == mpvformat::Verdict::Cancelled)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [check, engine, verdict] {
                if (engine)
                    engine->checked(check, verdict == mpvformat::Verdict::Refused);
            },
            Qt::QueuedConnection);
    });
}

void MpvEngine::checked(const std::shared_ptr<Check>& check, bool refused) {
    if (check != m_check)
        return; // replaced, stopped or cancelled meanwhile
    m_check.reset();
    auto held = std::move(m_heldAppends);
    m_heldAppends.clear();
    if (!refused) {
        issueLoad(check->path, false, check->token);
        for (const auto& [path, token] : held)
            issueLoad(path, true, token);
        return;
    }
    // What played before ends, as a refused load ends it in mpv; nothing
    // follows a refused file.
    if (m_loaded && m_handle) {
        const char* args[] = {names::kStop, nullptr};
        mpv_command_async(m_handle, 0, args);
        m_loaded = false;
    }
    QPointer<MpvEngine> alive(this);
    emit loadReplied(check->token, MPV_ERROR_UNKNOWN_FORMAT, 0);
    for (const auto& entry : held) {
        if (!alive)
            return;
        emit loadReplied(entry.second, MPV_ERROR_UNKNOWN_FORMAT, 0);
    }
}

void MpvEngine::cancelCheck() {
    if (m_check)
        m_check->cancelled.store(true, std::memory_order_relaxed);
    m_check.reset();
    m_heldAppends.clear();
}

void MpvEngine::stop() {
    resume();
    cancelCheck();
    if (m_loaded && !m_stoppedJustNow) {
        m_stoppedJustNow = true;
        QTimer::singleShot(0, this, [this] { m_stoppedJustNow = false; });
    }
    m_loaded = false;
    const char* args[] = {names::kStop, nullptr};
    commandAsync(0, args);
}

void MpvEngine::clearQueue() {
    m_heldAppends.clear();
    const char* args[] = {names::kPlaylistClear, nullptr};
    commandAsync(0, args);
}

void MpvEngine::seek(double seconds) {
    // Writing time-pos is an absolute seek, without formatting a number.
    if (!start())
        return;
    mpv_set_property_async(m_handle, 0, names::kTimePos, MPV_FORMAT_DOUBLE, &seconds);
}

void MpvEngine::setPause(bool on) {
    m_paused = on;
    if (m_handle)
        setFlag(names::kPause, on);
}

void MpvEngine::resume() {
    if (m_paused)
        setPause(false);
}

void MpvEngine::setMute(bool on) {
    m_mute = on;
    applyMute();
}

void MpvEngine::applyMute() {
    if (m_handle)
        setFlag(names::kMute, m_mute);
}

void MpvEngine::setScaling(Scaling scaling) {
    m_scaling = scaling;
    applyScaling();
}

void MpvEngine::applyScaling() {
    if (!m_handle)
        return;
    // Stretch fills the surface; Native shows the picture at its own size;
    // KeepAspect fills it as far as the proportions allow.
    setText(names::kKeepAspect, m_scaling == Scaling::Stretch ? names::kNo : names::kYes);
    setText(names::kVideoUnscaled, m_scaling == Scaling::Native ? names::kYes : names::kNo);
}

void MpvEngine::reloadAudio() {
    if (!m_handle)
        return; // a core that starts later opens its output then
    if (m_soundHeld) {
        // mpv's own choice of output again.
        m_soundHeld = false;
        setText(names::kAo, "");
    }
    const char* args[] = {names::kAoReload, nullptr};
    mpv_command_async(m_handle, 0, args);
}

bool MpvEngine::soundless() const {
    return m_soundHeld || m_currentAo == names::kAoNull;
}

void MpvEngine::restoreVideo() {
    // mpv deselects the video track when its output goes away, but keeps
    // the option at "auto": only a change of the option selects it again.
    setText(names::kVid, names::kNo);
    setText(names::kVid, names::kAuto);
}

void MpvEngine::setVideoWindow(int64_t window) {
    if (window == m_videoWindow)
        return;
    m_videoWindow = window;
    if (!m_handle)
        return; // start() passes it on
    mpv_set_property_async(m_handle, 0, names::kWid, MPV_FORMAT_INT64, &window);
    // mpv reads the window when it makes its video output: make it again.
    restoreVideo();
}

void MpvEngine::releaseVideoWindow(std::function<void()> dispose) {
    m_videoWindow = 0;
    if (!m_handle) {
        if (dispose)
            dispose();
        return;
    }
    if (dispose)
        m_disposals.push_back(std::move(dispose));
    const char* no = names::kNo;
    mpv_set_property_async(m_handle, 0, names::kVid, MPV_FORMAT_STRING, &no);
}

void MpvEngine::setFlag(const char* name, bool on) {
    if (!start())
        return;
    int value = on ? 1 : 0;
    mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_FLAG, &value);
}

void MpvEngine::setText(const char* name, const char* value) {
    if (!start())
        return;
    mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_STRING, &value);
}

} // namespace zuvo
