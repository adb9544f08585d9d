/*
 * Plays the part of the media player without any media: commands are logged as text in call order,
 * and some also change state or emit a signal. State changes that carry an event go through
 * fireState, and Open can set off fireStart or fireFailed by itself, as the test chose. opens and
 * stopCount read their results back out of the log, so the text format has to match on both sides.
 */
#include "support/qt/FakeMediaPlayer.h"

#include <QString>
#include <sstream>

namespace zuvo::test {

namespace {

std::string number(double v) {
    std::ostringstream out;
    // Default stream formatting keeps six significant digits: 20.0 is logged as "20" and
    // 12.3456789 as "12.3457", which is what a test has to compare with.
    out << v;
    return out.str();
}

} // namespace

FakeMediaPlayer::FakeMediaPlayer(QObject* parent) : MediaPlayer(parent) {}

FakeMediaPlayer::~FakeMediaPlayer() {
    // A control with a parent is deleted by that parent, and one already destroyed leaves the
    // QPointer null, so neither is deleted twice.
    if (m_control && !m_control->parent())
        delete m_control;
}

void FakeMediaPlayer::Open(const std::string& path) {
    record("Open:" + path);
    switch (m_onOpen) {
    case OnOpen::Record:
        break;
    case OnOpen::Start:
        fireStart();
        break;
    case OnOpen::Fail:
        fireFailed(path);
        break;
    }
}

void FakeMediaPlayer::Stop() {
    record("Stop");
    if (m_state == Playing || m_state == Paused)
        fireState(Stopped);
}

void FakeMediaPlayer::pause() {
    record("Pause");
    if (m_state == Playing)
        fireState(Paused);
}

void FakeMediaPlayer::play() {
    record("Play");
    if (m_state == Paused)
        fireState(Playing);
}

void FakeMediaPlayer::queueNext(const std::string& path) {
    record("QueueNext:" + path);
}

void FakeMediaPlayer::clearQueue() {
    record("ClearQueue");
}

void FakeMediaPlayer::SetCurrentPosition(double seconds) {
    record("CurrentPosition=" + number(seconds));
    m_position = seconds;
    emit positionSet(seconds);
}

void FakeMediaPlayer::SetDisplaySize(Size size) {
    record("DisplaySize=" + number(size));
    m_displaySize = size;
    // SetAutoSize and setVideoSize do not resize the control themselves, so both have to come
    // before this call to take effect.
    if (size == NativeSize && m_autoSize && !m_videoSize.isEmpty())
        control()->resize(m_videoSize);
}

void FakeMediaPlayer::SetAutoSize(bool on) {
    record(std::string("AutoSize=") + (on ? "1" : "0"));
    m_autoSize = on;
}

void FakeMediaPlayer::SetMute(bool on) {
    record(std::string("Mute=") + (on ? "1" : "0"));
    m_mute = on;
}

void FakeMediaPlayer::SetShowTracker(bool on) {
    record(std::string("ShowTracker=") + (on ? "1" : "0"));
    m_showTracker = on;
}

void FakeMediaPlayer::setMember1028(double value) {
    record("Member1028=" + number(value));
    m_member1028 = value;
}

QWidget* FakeMediaPlayer::control() {
    if (!m_control)
        m_control = new QWidget;
    return m_control;
}

void FakeMediaPlayer::fireState(State state) {
    const State old = m_state;
    // Stored before the signal, so a handler that asks PlayState already gets the new state.
    m_state = state;
    emit PlayStateChange(old, state);
}

void FakeMediaPlayer::fireStart() {
    // As the real player: a medium that replaces a playing one closes it
    // (2 to 6) rather than raising 2 to 0, which would read as its end.
    if (m_state == Playing)
        fireState(Closed);
    if (m_state != Stopped)
        fireState(Stopped);
    fireState(Playing);
}

void FakeMediaPlayer::fireFailed(const std::string& path) {
    if (m_state == Playing)
        fireState(Closed);
    if (m_state != Stopped)
        fireState(Stopped);
    emit mediaFailed(QString::fromStdString(path));
}

void FakeMediaPlayer::fireFullScreenClosed() {
    m_displaySize = Stretched;
    emit fullScreenClosed();
}

std::vector<std::string> FakeMediaPlayer::opens() const {
    std::vector<std::string> out;
    for (const std::string& call : m_calls)
        if (call.rfind("Open:", 0) == 0)
            out.push_back(call.substr(5));
    return out;
}

int FakeMediaPlayer::stopCount() const {
    int n = 0;
    for (const std::string& call : m_calls)
        n += call == "Stop" ? 1 : 0;
    return n;
}

} // namespace zuvo::test
