#pragma once

namespace zuvo {

// The desktop's screen saver, which a playing video holds off.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // Holds the screen saver off (on) or lets it run again; never waits.
    virtual void hold(bool on) = 0;
};

} // namespace zuvo
