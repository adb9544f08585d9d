#include "panel/PositionBar.h"

#include "panel/BarFrame.h"
#include "panel/core/BarScale.h"
#include "playback/MediaPlayer.h"
#include "playback/ScreenHolder.h"
#include "ui/Twips.h"

#include <QTimer>

#include <algorithm>

namespace zuvo {

PositionBar::PositionBar(BarFrame& frame, ScreenHolder& screens, QObject* parent)
    : QObject(parent), m_frame(frame), m_screens(screens), m_timer1(new QTimer(this)) {
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // The label is one colour from its left edge: as it grows only the new
    // strip is painted and sent to the display, not the whole label again.
    m_frame.label()->setAttribute(Qt::WA_StaticContents);
    connect(m_timer1, &QTimer::timeout, this, &PositionBar::Timer1_Timer);
    auto seek = [this](int button, float x, float) {
        if (button == 1)
            SeekToBar(x);
    };
    connect(&m_frame, &BarFrame::mouseDown, this, seek);
    connect(&m_frame, &BarFrame::mouseMove, this, seek);
}

float PositionBar::width() const {
    return Twips::fromPixels(m_frame.label()->width());
}

void PositionBar::clear() {
    setWidth(0);
}

void PositionBar::setWidth(float twips) {
    QWidget* label = m_frame.label();
    label->resize(Twips::length(twips), label->height());
}

void PositionBar::SetTimerInterval(int milliseconds) {
    if (milliseconds <= 0)
        m_timer1->stop();
    else
        m_timer1->start(milliseconds);
}

void PositionBar::Timer1_Timer() {
    MediaPlayer& player = m_screens.player();
    const double p = player.CurrentPosition();
    if (p < 0) {
        SetTimerInterval(0);
        return;
    }
    float w = 0;
    // A medium of no length leaves the bar where it is.
    if (BarScale::positionWidth(p, player.Duration(), FrameWidth, w))
        setWidth(w);
}

void PositionBar::SeekToBar(float& x) {
    x = std::clamp(x, 0.0f, FrameWidth);
    setWidth(x);
    MediaPlayer& player = m_screens.player();
    if (player.CurrentPosition() < 0) {
        SetTimerInterval(0);
        return;
    }
    player.SetCurrentPosition(BarScale::seekPosition(player.Duration(), width(), FrameWidth));
}

} // namespace zuvo
