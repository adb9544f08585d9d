// The GL video module's entry: the one symbol it exports.

#include "platform/mpv/MpvGlHost.h"
#include "platform/mpv/gl/MpvGlWidget.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) zuvo::VideoSurface*
zuvo_glvideo_surface_1(std::shared_ptr<zuvo::MpvGlHost> host, QWidget* parent) {
    return new zuvo::MpvGlWidget(std::move(host), parent);
}

// The program calls it through this type under this name.
static_assert(std::is_same_v<decltype(&zuvo_glvideo_surface_1), zuvo::MakeGlVideoSurface>);
static_assert(std::char_traits<char>::compare(zuvo::kMakeGlVideoSurface, "zuvo_glvideo_surface_1",
                                              sizeof zuvo::kMakeGlVideoSurface) == 0);
