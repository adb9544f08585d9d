#include "playback/MediaPlayer1.h"

#include "platform/VideoSurface.h"
#include "platform/posix/FileSystem.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace zuvo {

namespace {

// How long a load waits for the video surface before it goes ahead without
// video.
constexpr int kSurfaceWaitMs = 1500;

// Only an existing ordinary file (after links) is handed to the engine: mpv
// would play a folder's content as a playlist.
bool isPlayableFile(const std::string& path) {
    return fs::isRegularFile(path);
}

int16_t buttonBit(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int16_t buttonBits(Qt::MouseButtons buttons) {
    return int16_t((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                   (buttons & Qt::MiddleButton ? 4 : 0));
}

int16_t shiftBits(Qt::KeyboardModifiers mods) {
    return int16_t((mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
                   (mods & Qt::AltModifier ? 4 : 0));
}

// Black where the engine draws no picture. In a window that paints on the
// screen (the engine's window covers it) there is nothing to paint with.
class BlackWidget : public QWidget {
public:
    explicit BlackWidget(QWidget* parent = nullptr) : QWidget(parent) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        setAutoFillBackground(true);
    }

protected:
    QPaintEngine* paintEngine() const override { return nullptr; }
};

// The full-screen window. Where the engine's window covers it whole, it
// paints on the screen, that is not at all: the toolkit keeps no
// screen-sized picture of black under the video.
class FullScreenWindow : public BlackWidget {
public:
    explicit FullScreenWindow(bool coveredByEngine) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        if (coveredByEngine)
            setAttribute(Qt::WA_PaintOnScreen);
    }
};

} // namespace

MediaPlayer1::MediaPlayer1(std::shared_ptr<MediaEngine> engine,
                           std::unique_ptr<VideoSurfaceFactory> surfaces, QObject* parent)
    : MediaPlayer(parent), m_engine(std::move(engine)), m_surfaces(std::move(surfaces)) {
    MediaEngine* e = m_engine.get();
    connect(e, &MediaEngine::loadReplied, this, &MediaPlayer1::onLoadReplied);
    connect(e, &MediaEngine::fileStarted, this, &MediaPlayer1::onFileStarted);
    connect(e, &MediaEngine::fileLoaded, this, &MediaPlayer1::onFileLoaded);
    connect(e, &MediaEngine::playbackRestarted, this, &MediaPlayer1::onPlaybackRestarted);
    connect(e, &MediaEngine::fileEnded, this, &MediaPlayer1::onFileEnded);
    connect(e, &MediaEngine::timePosChanged, this, &MediaPlayer1::onTimePos);
    connect(e, &MediaEngine::durationChanged, this, &MediaPlayer1::onDuration);
    connect(e, &MediaEngine::videoSizeChanged, this, &MediaPlayer1::onVideoSize);
    applyScaling();
}

MediaPlayer1::~MediaPlayer1() {
    // mpv's own video output draws into the surface's X window: end the core
    // while that window exists. A surface that shares the engine ends it as
    // it goes, so the core goes with the player even while the video window
    // keeps the control.
    disconnect(m_engine.get(), nullptr, this, nullptr);
    m_surfaces.reset();
    m_engine.reset();
    delete m_fullScreen;
    delete m_control;
}

bool MediaPlayer1::startEngine() {
    return m_engine->start();
}

void MediaPlayer1::setState(State state) {
    if (state == m_state)
        return;
    const State old = m_state;
    m_state = state;
    if (state == Closed)
        m_position = -1.0;
    emit PlayStateChange(old, state);
}

// ---- Opening and stopping ----

void MediaPlayer1::Open(const std::string& path) {
    ++m_generation;
    m_loadPending = false;
    m_stopPending = false;
    m_failPending = false;
    // The queued medium is taken up only once the one before it has ended.
    const bool previousEnded = m_openToken == 0 && m_entryId == 0;
    // A new medium replaces the one that plays: the old one closes (2 or 1
    // to 6), never 2 to 0, which would read as its end.
    if (m_state == Playing || m_state == Paused) {
        QPointer<MediaPlayer1> alive(this);
        setState(Closed);
        if (!alive)
            return;
    }
    m_path = path;
    m_started = false;

    if (previousEnded && !m_queuedPath.empty() && path == m_queuedPath) {
        // The engine already has this file next, or is playing it.
        m_openToken = m_queueToken;
        m_entryId = m_queuedId;
        const bool loaded = m_queuedLoaded;
        const bool restarted = m_queuedRestarted;
        clearQueueState();
        if (loaded || restarted) {
            const uint64_t generation = m_generation;
            QMetaObject::invokeMethod(
                this,
                [this, generation, loaded, restarted] {
                    if (generation != m_generation)
                        return;
                    QPointer<MediaPlayer1> alive(this);
                    setState(Stopped);
                    if (!alive)
                        return;
                    if (restarted)
                        startPlaying();
                },
                Qt::QueuedConnection);
        }
        return;
    }

    if (!m_queuedPath.empty())
        clearQueueState();
    m_openToken = 0;
    m_entryId = 0;
    m_duration = 0.0;
    m_videoSize = QSize();
    if (!isPlayableFile(path) || !startEngine()) {
        if (m_engine->running())
            m_engine->stop();
        failLater(path);
        return;
    }
    m_openToken = m_nextToken++;
    if (waitsForSurface()) {
        // The first frame needs the shown surface.
        m_loadPending = true;
        if (!m_surfaceWait) {
            m_surfaceWait = new QTimer(this);
            m_surfaceWait->setSingleShot(true);
            connect(m_surfaceWait, &QTimer::timeout, this, &MediaPlayer1::issueLoad);
        }
        m_surfaceWait->start(kSurfaceWaitMs);
        return;
    }
    m_engine->loadFile(path, false, m_openToken);
}

bool MediaPlayer1::waitsForSurface() const {
    return m_engine->drawsIntoSurface() && !(m_surface && m_video->ready());
}

void MediaPlayer1::issueLoad() {
    // The surface is ready, or the wait for it ran out: load now (without a
    // surface the medium plays without its picture).
    if (m_surfaceWait)
        m_surfaceWait->stop();
    if (!m_loadPending || m_openToken == 0)
        return;
    m_loadPending = false;
    m_engine->loadFile(m_path, false, m_openToken);
}

void MediaPlayer1::failLater(const std::string& path) {
    // Reported from the event loop, never from inside Open: the handler of
    // mediaFailed opens the next entry, and a row of bad entries must not
    // nest one call in another.
    const uint64_t generation = m_generation;
    m_failPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, generation, path] {
            if (generation == m_generation)
                fail(path);
        },
        Qt::QueuedConnection);
}

void MediaPlayer1::fail(const std::string& path) {
    m_failPending = false;
    m_stopPending = false;
    m_openToken = 0;
    m_entryId = 0;
    m_started = false;
    m_position = 0.0;
    // Handlers may close the video window and this player with it.
    QPointer<MediaPlayer1> alive(this);
    setState(Stopped);
    if (!alive)
        return;
    emit mediaFailed(QString::fromStdString(path));
}

bool MediaPlayer1::opening() const {
    return m_state == Stopped && !m_started &&
           (m_failPending || m_loadPending || m_openToken != 0 || m_entryId != 0);
}

void MediaPlayer1::startPlaying() {
    m_started = true;
    QPointer<MediaPlayer1> alive(this);
    setState(Playing);
    if (alive && m_stopPending) {
        m_stopPending = false;
        Stop();
    }
}

void MediaPlayer1::Stop() {
    if (opening()) {
        // Between Open and the start (the advance hands over to the next
        // medium in this time), a Stop that did nothing would leave the list
        // standing: Next and Previous act through the 2 to 0 of the medium
        // that is opening, which comes as soon as it plays, or through the
        // failure it reports instead.
        m_stopPending = true;
        return;
    }
    ++m_generation;
    m_stopPending = false;
    m_failPending = false;
    m_loadPending = false;
    if (m_engine->running())
        m_engine->stop();
    clearQueueState();
    m_openToken = 0;
    m_entryId = 0;
    m_started = false;
    if (m_state != Closed)
        m_position = 0.0;
    setState(m_state == Playing || m_state == Paused ? Stopped : m_state);
}

void MediaPlayer1::pause() {
    if (m_state != Playing)
        return;
    m_engine->setPause(true);
    setState(Paused);
}

void MediaPlayer1::play() {
    if (m_state != Paused)
        return;
    m_engine->setPause(false);
    setState(Playing);
}

void MediaPlayer1::queueNext(const std::string& path) {
    if (!m_queuedPath.empty())
        clearQueue();
    // A file that cannot play is left to the Open that names it.
    if (m_loadPending || !isPlayableFile(path) || !startEngine())
        return;
    m_queuedPath = path;
    m_queueToken = m_nextToken++;
    m_engine->loadFile(path, true, m_queueToken);
}

void MediaPlayer1::clearQueue() {
    if (m_queuedPath.empty())
        return;
    // Once the current medium has ended the engine may already play the queued
    // one; clearing the queue keeps that entry, so stop it instead.
    if (m_engine->running()) {
        if (m_entryId == 0 && m_engineEntry != 0 && m_engineEntry == m_queuedId)
            m_engine->stop();
        else
            m_engine->clearQueue();
    }
    clearQueueState();
}

void MediaPlayer1::clearQueueState() {
    m_queuedPath.clear();
    m_queueToken = 0;
    m_queuedId = 0;
    m_queuedLoaded = false;
    m_queuedRestarted = false;
}

// ---- The engine's events ----

void MediaPlayer1::onLoadReplied(uint64_t token, int error, int64_t entryId) {
    if (token == m_queueToken && token != 0) {
        if (error < 0)
            clearQueueState();
        else
            m_queuedId = entryId;
    }
    if (token != m_openToken || token == 0)
        return;
    if (error < 0) {
        fail(m_path);
        return;
    }
    m_entryId = entryId;
}

void MediaPlayer1::onFileStarted(int64_t entryId) {
    m_engineEntry = entryId;
}

void MediaPlayer1::onFileLoaded() {
    if (m_engineEntry == 0)
        return;
    if (m_engineEntry == m_entryId) {
        m_position = 0.0;
        setState(Stopped);
    } else if (m_engineEntry == m_queuedId) {
        m_queuedLoaded = true;
    }
}

void MediaPlayer1::onPlaybackRestarted() {
    if (m_engineEntry == 0)
        return;
    // Also sent after every seek; only the first one starts the medium.
    if (m_engineEntry == m_entryId && !m_started && m_state == Stopped) {
        startPlaying();
    } else if (m_engineEntry == m_queuedId) {
        m_queuedRestarted = true;
    }
}

void MediaPlayer1::onFileEnded(int64_t entryId, MediaEngine::EndReason reason, int /*error*/) {
    if (entryId == 0)
        return;
    if (entryId == m_engineEntry)
        m_engineEntry = 0;
    if (entryId == m_queuedId && entryId != m_entryId) {
        // The queued file failed or was removed: Open will load it afresh.
        clearQueueState();
        return;
    }
    if (entryId != m_entryId)
        return;
    if (!m_queuedPath.empty() && m_queuedId == 0) {
        // The engine had not yet taken the queued file when this one ended:
        // it may have gone idle with that file in its playlist and will
        // never start it. Open loads it afresh.
        clearQueueState();
    }
    const bool started = m_started;
    m_entryId = 0;
    m_openToken = 0;
    m_started = false;
    if (started) {
        // The end of a medium that played, or a fault in its middle.
        m_position = 0.0;
        setState(Stopped);
        return;
    }
    if (reason == MediaEngine::EndReason::Stop || reason == MediaEngine::EndReason::Quit)
        return;
    // Ended before it played: not a medium Zuvo can play (an unknown
    // format, a playlist file, or one with nothing to play).
    fail(m_path);
}

void MediaPlayer1::onTimePos(double seconds) {
    if (m_state == Closed || seconds < 0.0)
        return;
    m_position = seconds;
    updateTracker();
}

void MediaPlayer1::onDuration(double seconds) {
    m_duration = seconds > 0.0 ? seconds : 0.0;
    updateTracker();
}

void MediaPlayer1::onVideoSize(QSize size) {
    const bool changed = size != m_videoSize;
    m_videoSize = size;
    if (changed) {
        QPointer<MediaPlayer1> alive(this);
        emit videoSizeChanged(size);
        if (!alive)
            return;
    }
    if (m_displaySize == NativeSize && m_autoSize)
        fitToVideo();
}

// ---- Properties ----

void MediaPlayer1::SetCurrentPosition(double seconds) {
    if (seconds < 0.0)
        seconds = 0.0;
    // Only a medium that plays (or is held) is sought. Before it starts, and
    // between the end of one medium and the start of the next, a seek would
    // reach the next one with a position meant for the old.
    if ((m_state != Playing && m_state != Paused) || m_entryId == 0 || !m_started)
        return;
    m_position = seconds;
    m_engine->seek(seconds);
    updateTracker();
    emit positionSet(seconds);
}

void MediaPlayer1::SetMute(bool on) {
    m_mute = on;
    m_engine->setMute(on);
}

void MediaPlayer1::SetShowTracker(bool on) {
    m_showTracker = on;
    if (m_tracker)
        m_tracker->setVisible(on);
    updateWindowPainting();
}

void MediaPlayer1::updateWindowPainting() {
    // Where the engine's window covers the whole control (no tracker under
    // it), the window that holds the control paints on the screen, that is
    // not at all: the toolkit keeps no window-sized picture of black under
    // the video.
    if (!m_control || !m_video || !m_video->coveredByEngine())
        return;
    QWidget* window = m_control->window();
    if (window != m_control)
        window->setAttribute(Qt::WA_PaintOnScreen, !m_showTracker);
}

void MediaPlayer1::SetDisplaySize(Size size) {
    const Size old = m_displaySize;
    m_displaySize = size;
    if (size == FullScreen && old != FullScreen)
        enterFullScreen();
    else if (size != FullScreen && old == FullScreen)
        leaveFullScreen();
    applyScaling();
    if (size == NativeSize && m_autoSize)
        fitToVideo();
}

void MediaPlayer1::applyScaling() {
    // 4 stretches the picture over the control; 0 shows it at its own size;
    // full screen keeps its proportions.
    using Scaling = MediaEngine::Scaling;
    m_engine->setScaling(m_displaySize == Stretched    ? Scaling::Stretch
                         : m_displaySize == NativeSize ? Scaling::Native
                                                       : Scaling::KeepAspect);
}

void MediaPlayer1::fitToVideo() {
    if (!m_control || m_videoSize.isEmpty())
        return;
    const int strip = m_tracker && m_showTracker ? m_tracker->sizeHint().height() : 0;
    m_control->resize(m_videoSize.width(), m_videoSize.height() + strip);
}

// ---- The control, the surface and full screen ----

QWidget* MediaPlayer1::control() {
    if (!m_control) {
        m_control = new BlackWidget;
        m_control->resize(Twips::length(4335), Twips::length(3195));
        auto* layout = new QVBoxLayout(m_control);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_control->installEventFilter(this);
    }
    return m_control;
}

void MediaPlayer1::ensureSurface() {
    if (m_surface)
        return;
    QWidget* const owner = control();
    m_video = m_surfaces->createSurface(owner);
    m_surface = m_video->widget();
    QPointer<MediaPlayer1> alive(this);
    m_video->setReadyHandler([this, alive] {
        if (alive && m_loadPending)
            issueLoad();
    });
    m_surface->setMouseTracking(true);
    m_surface->installEventFilter(this);
    m_surface->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_tracker = new QSlider(Qt::Horizontal, owner);
    m_tracker->setFocusPolicy(Qt::NoFocus);
    m_tracker->setVisible(m_showTracker);
    auto seekToStrip = [this] {
        if (!m_trackerUpdating)
            SetCurrentPosition(m_tracker->value() / 1000.0);
    };
    connect(m_tracker, &QSlider::sliderReleased, this, seekToStrip);
    connect(m_tracker, &QSlider::actionTriggered, this, [this, seekToStrip](int action) {
        // Dragging seeks on release; page clicks seek at once.
        if (action != QAbstractSlider::SliderMove)
            QTimer::singleShot(0, this, seekToStrip);
    });

    auto* layout = static_cast<QVBoxLayout*>(owner->layout());
    layout->addWidget(m_surface, 1);
    layout->addWidget(m_tracker, 0);
    // Made while the control is being shown: children need their own show.
    m_surface->show();
    m_video->attach();
    updateTracker();
    updateWindowPainting();
    if (m_displaySize == FullScreen)
        enterFullScreen();
}

void MediaPlayer1::updateTracker() {
    if (!m_tracker || m_tracker->isSliderDown())
        return;
    m_trackerUpdating = true;
    m_tracker->setRange(0, int(m_duration * 1000.0));
    m_tracker->setValue(int((m_position > 0.0 ? m_position : 0.0) * 1000.0));
    m_trackerUpdating = false;
}

void MediaPlayer1::enterFullScreen() {
    if (!m_surface) {
        ensureSurface(); // comes back here once the surface exists
        return;
    }
    if (!m_fullScreen) {
        m_fullScreen = new FullScreenWindow(m_video->coveredByEngine());
        m_fullScreen->setWindowTitle(QStringLiteral("Screen"));
        auto* layout = new QVBoxLayout(m_fullScreen);
        layout->setContentsMargins(0, 0, 0, 0);
        m_fullScreen->installEventFilter(this);
    }
    m_fullScreen->layout()->addWidget(m_surface);
    m_surface->show();
    // The whole screen of the video window, also where no window manager
    // honours the full-screen request.
    QScreen* screen =
        m_control && m_control->screen() ? m_control->screen() : QGuiApplication::primaryScreen();
    if (screen)
        m_fullScreen->setGeometry(screen->geometry());
    m_fullScreen->showFullScreen();
    m_fullScreen->raise();
    m_fullScreen->activateWindow();
}

void MediaPlayer1::leaveFullScreen() {
    if (!m_surface || !m_control)
        return;
    auto* layout = static_cast<QVBoxLayout*>(m_control->layout());
    layout->insertWidget(0, m_surface, 1);
    m_surface->show();
    if (m_fullScreen)
        m_fullScreen->hide();
}

bool MediaPlayer1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control && event->type() == QEvent::Show) {
        ensureSurface();
    } else if (watched == m_fullScreen && event->type() == QEvent::Close) {
        // Closed by the user or the window manager: back to the window.
        event->ignore();
        if (m_displaySize == FullScreen) {
            m_displaySize = Stretched;
            leaveFullScreen();
            applyScaling();
            emit fullScreenClosed();
        }
        return true;
    } else if (watched == m_surface) {
        return handleMouse(event);
    }
    return MediaPlayer::eventFilter(watched, event);
}

bool MediaPlayer1::handleMouse(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        emit MouseMove(buttonBits(e->buttons()), shiftBits(e->modifiers()), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        m_suppressClick = false;
        emit MouseDown(buttonBit(e->button()), shiftBits(e->modifiers()), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Click comes on release, as with the classic control; the release
        // that ends a double click gives none. It is sent from the event
        // loop: when MouseDown started a window move, the release comes as
        // the move ends and the window's new place is queued right behind
        // it, and the handler compares that place with the one at MouseDown.
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        if (m_suppressClick) {
            m_suppressClick = false;
        } else {
            const int16_t button = buttonBit(e->button());
            const int16_t shift = shiftBits(e->modifiers());
            QMetaObject::invokeMethod(
                this, [this, button, shift, p] { emit Click(button, shift, p.x(), p.y()); },
                Qt::QueuedConnection);
        }
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        m_suppressClick = true;
        emit DblClick(buttonBit(e->button()), shiftBits(e->modifiers()), p.x(), p.y());
        return true;
    }
    default:
        return false;
    }
}

} // namespace zuvo
