#pragma once

#include <memory>

class QWidget;

namespace zuvo {

class MpvEngine;
class VideoSurface;

// The GL video widget lives in a module of its own (zuvo-glvideo.so),
// loaded the first time a GL surface is needed: only displays where mpv
// cannot draw into a window of its own (Wayland) use it, and linked
// outright, QtOpenGL and QtOpenGLWidgets would be mapped and relocated at
// every start. The module lies beside the executable (the build folder, a
// portable copy) or in the install's library folder (lib/zuvo).

// Whether this display can give an OpenGL context (the offscreen platform
// cannot show a QOpenGLWidget). Probed once.
bool openGlAvailable();
// Whether GL video can be drawn here: OpenGL, and the module loaded (on the
// first call). When the module cannot be loaded, says why on stderr once.
bool glVideoAvailable();
// A new GL video surface drawing `engine`'s video, a child of parent;
// nullptr unless glVideoAvailable(). The surface keeps the engine: the core
// ends when the surface's render context is gone.
VideoSurface* makeGlVideoSurface(std::shared_ptr<MpvEngine> engine, QWidget* parent);

} // namespace zuvo
