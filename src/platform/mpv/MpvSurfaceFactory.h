#pragma once

#include "platform/VideoSurfaceFactory.h"

#include <memory>

namespace zuvo {

class MpvEngine;

// The video surfaces of an mpv engine, after its video output: a native
// child window that mpv draws into ("gpu"), an OpenGL widget drawn through
// the render API ("libmpv"; it comes from the GL video module, MpvGlVideo),
// or a plain black widget when mpv draws nothing.
class MpvSurfaceFactory : public VideoSurfaceFactory {
public:
    explicit MpvSurfaceFactory(std::shared_ptr<MpvEngine> engine);

    VideoSurface* createSurface(QWidget* parent) override;

private:
    std::shared_ptr<MpvEngine> m_engine;
};

} // namespace zuvo
