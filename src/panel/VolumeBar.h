#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>

namespace zuvo {

class BarFrame;
class SoundDevice;

// The volume bar: the sound device's volume as the top of the label in its
// frame (0 for full volume, the frame's height for silence), coloured from
// green through yellow to red as it rises. A press or a drag with the left
// button sets the device's volume; changes made elsewhere move the bar.
class VolumeBar : public QObject {
    Q_OBJECT
public:
    // The frame's design height, the length the bar's value scales to.
    static constexpr float FrameHeight = 3855.0f;

    VolumeBar(BarFrame& frame, SoundDevice& sound, QObject* parent = nullptr);

    // The panel's load: the bar from the device's volume, and from then on
    // following the device.
    void init();
    // The label's top in twips, as the control holds it.
    float top() const;
    // The level, 0 (bottom) to 255 (top), as SetVolumeBar computes it.
    int level() const;
    // Sets the bar to a level as the load does with the level read from the
    // device, and so writes the device.
    void setLevel(int level);

signals:
    // The bar was set (by a press, a drag, setLevel or the device).
    void changed();

private:
    void SetVolumeBar(float& top);
    void setTop(float twips);
    void colour(int level);
    void arrived(uint32_t word);
    // The device's volume changed: the bar follows, and writes nothing.
    void followed(uint32_t word);

    BarFrame& m_frame;
    SoundDevice& m_sound;
    // The bar has written the device's volume; a late answer leaves it alone.
    bool m_set = false;
    // Levels the bar wrote in the last moments: the device reports each of
    // them back, and a late one must not pull the bar off where it is now.
    std::deque<std::pair<int, std::chrono::steady_clock::time_point>> m_written;
};

} // namespace zuvo
