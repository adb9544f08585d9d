#pragma once

class QWidget;

namespace zuvo {

class VideoSurface;

// Makes the video surface of one engine, the first time the player
// component's control is shown.
class VideoSurfaceFactory {
public:
    virtual ~VideoSurfaceFactory() = default;
    // A new surface, a child of parent.
    virtual VideoSurface* createSurface(QWidget* parent) = 0;
};

} // namespace zuvo
