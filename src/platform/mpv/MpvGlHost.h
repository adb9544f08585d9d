#pragma once

#include <cstdint>
#include <memory>
#include <mpv/render.h>

class QWidget;

namespace zuvo {

class VideoSurface;

// What the GL video module is given of the program. The module reaches the
// program through nothing else: it resolves no symbol in the executable,
// which therefore exports none. Program and module come from one build.
class MpvGlHost {
public:
    virtual ~MpvGlHost() = default;

    // The engine's core, started if it was not; nullptr when it cannot start.
    virtual mpv_handle* core() = 0;
    // Selects the video track again: a medium that began without a render
    // context, or whose context went away, lost it.
    virtual void restoreVideo() = 0;

    // libmpv's render API (the program loads libmpv).
    virtual int createRender(mpv_render_context** render, mpv_handle* core,
                             mpv_render_param* params) = 0;
    virtual void freeRender(mpv_render_context* render) = 0;
    virtual int render(mpv_render_context* render, mpv_render_param* params) = 0;
    virtual uint64_t updateRender(mpv_render_context* render) = 0;
    virtual void setRenderUpdate(mpv_render_context* render, mpv_render_update_fn callback,
                                 void* data) = 0;
};

// The module's one exported function: a new GL video surface, a child of
// parent, which keeps the host (and so the engine) while it lives. The
// number in the name changes with this interface, so that a module of
// another build is refused rather than called.
using MakeGlVideoSurface = VideoSurface* (*)(std::shared_ptr<MpvGlHost> host, QWidget* parent);
inline constexpr char kMakeGlVideoSurface[] = "zuvo_glvideo_surface_1";
// The module's file name.
inline constexpr char kGlVideoModule[] = "zuvo-glvideo.so";

} // namespace zuvo
