#include "panel/VolumeBar.h"

#include "panel/BarFrame.h"
#include "panel/core/BarScale.h"
#include "platform/SoundDevice.h"
#include "ui/Twips.h"

#include <QPointer>

#include <algorithm>

namespace zuvo {

VolumeBar::VolumeBar(BarFrame& frame, SoundDevice& sound, QObject* parent)
    : QObject(parent), m_frame(frame), m_sound(sound) {
    auto set = [this](int button, float, float y) {
        if (button == 1)
            SetVolumeBar(y);
    };
    connect(&m_frame, &BarFrame::mouseDown, this, set);
    connect(&m_frame, &BarFrame::mouseMove, this, set);
}

float VolumeBar::top() const {
    return Twips::fromPixels(m_frame.label()->y());
}

void VolumeBar::setTop(float twips) {
    QWidget* label = m_frame.label();
    label->move(label->x(), Twips::position(twips));
}

void VolumeBar::SetVolumeBar(float& top) {
    m_set = true;
    top = std::clamp(top, 0.0f, FrameHeight);
    setTop(top);
    const float t = this->top();
    const int v = BarScale::levelFromTop(t, FrameHeight);
    m_sound.setVolume(BarScale::volumeWord(v));
    m_written.emplace_back(v, std::chrono::steady_clock::now());
    if (m_written.size() > 64)
        m_written.pop_front();
    colour(v);
}

void VolumeBar::colour(int level) {
    const BarScale::Rgb c = BarScale::colourFor(level);
    m_frame.setLabelColour(QColor(c.red, c.green, c.blue));
    emit changed();
}

int VolumeBar::level() const {
    return BarScale::levelFromTop(top(), FrameHeight);
}

void VolumeBar::setLevel(int level) {
    setTop(BarScale::topFromLevel(std::clamp(level, 0, 255), FrameHeight));
    float t = top();
    SetVolumeBar(t);
}

void VolumeBar::init() {
    // The panel does not wait for the device: the bar shows silence, and
    // takes the device's level when it answers. Until then nothing is written.
    setTop(FrameHeight);
    colour(0);
    QPointer<VolumeBar> self(this);
    m_sound.requestVolume([self](uint32_t word) {
        if (self)
            self->arrived(word);
    });
    // Changes made elsewhere (the desktop's mixer) move the bar too.
    m_sound.watchVolume([self](uint32_t word) {
        if (self)
            self->followed(word);
    });
}

void VolumeBar::followed(uint32_t word) {
    const int level = BarScale::levelFromWord(word);
    const auto now = std::chrono::steady_clock::now();
    while (!m_written.empty() && now - m_written.front().second > std::chrono::seconds(1))
        m_written.pop_front();
    if (level == this->level())
        return;
    for (const auto& [written, at] : m_written)
        if (written == level)
            return; // an echo of the bar's own write
    setTop(BarScale::topFromLevel(level, FrameHeight));
    colour(this->level());
}

void VolumeBar::arrived(uint32_t word) {
    if (m_set)
        return; // the user has set the volume meanwhile; that stands
    setLevel(BarScale::levelFromWord(word));
}

} // namespace zuvo
