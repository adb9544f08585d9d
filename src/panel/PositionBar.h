#pragma once

#include <QObject>

class QTimer;

namespace zuvo {

class BarFrame;
class ScreenHolder;

// The position bar: how far the current medium has played, as the width of
// the blue label in its frame, moved by a 100 ms timer while playing; a press
// or a drag with the left button seeks. Reading the player loads the video
// window again, hidden, if it was closed.
class PositionBar : public QObject {
    Q_OBJECT
public:
    // The frame's design width, the length the bar's value scales to.
    static constexpr float FrameWidth = 2655.0f;

    PositionBar(BarFrame& frame, ScreenHolder& screens, QObject* parent = nullptr);

    // The label's width in twips, as the control holds it.
    float width() const;
    // An empty bar (the panel's load).
    void clear();
    // Timer1's interval: 0 stops it.
    void SetTimerInterval(int milliseconds);

private:
    void SeekToBar(float& x);
    void Timer1_Timer();
    void setWidth(float twips);

    BarFrame& m_frame;
    ScreenHolder& m_screens;
    QTimer* m_timer1;
};

} // namespace zuvo
