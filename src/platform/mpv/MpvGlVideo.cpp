/*
 * Loads the GL video module on demand and gives it the engine through an object of virtual calls.
 * makeGlVideoSurface first asks glVideoAvailable, which probes OpenGL and only then looks for the
 * module; both answers are kept for the life of the process, failures included. The surface calls
 * back through EngineGlHost, which forwards to the engine and to the mpv render functions.
 */
#include "platform/mpv/MpvGlVideo.h"

#include "app/AppPaths.h"
#include "platform/mpv/MpvEngine.h"
#include "platform/mpv/MpvGlHost.h"
#include "platform/posix/RuntimeLibrary.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <cstdio>
#include <filesystem>
#include <mpv/render.h>
#include <string>
#include <vector>

// The module's folder from the executable's, in the install.
#ifndef ZUVO_GLVIDEO_FROM_EXE
#define ZUVO_GLVIDEO_FROM_EXE "../lib/zuvo"
#endif

namespace zuvo {

namespace {

// The engine as the module sees it.
class EngineGlHost final : public MpvGlHost {
public:
    explicit EngineGlHost(std::shared_ptr<MpvEngine> engine) : m_engine(std::move(engine)) {}

    // Starts the core on demand, so a null result means that start() failed, not that it was never
    // called.
    mpv_handle* core() override { return m_engine->start() ? m_engine->handle() : nullptr; }
    void restoreVideo() override { m_engine->restoreVideo(); }
    int createRender(mpv_render_context** render, mpv_handle* core,
                     mpv_render_param* params) override {
        return mpv_render_context_create(render, core, params);
    }
    void freeRender(mpv_render_context* render) override { mpv_render_context_free(render); }
    int render(mpv_render_context* render, mpv_render_param* params) override {
        return mpv_render_context_render(render, params);
    }
    uint64_t updateRender(mpv_render_context* render) override {
        return mpv_render_context_update(render);
    }
    void setRenderUpdate(mpv_render_context* render, mpv_render_update_fn callback,
                         void* data) override {
        mpv_render_context_set_update_callback(render, callback, data);
    }

private:
    // Shared ownership: the engine cannot be destroyed while the module still holds this host.
    std::shared_ptr<MpvEngine> m_engine;
};

// Where an executable at exePath looks for the module, in order.
std::vector<std::string> modulePaths(const std::string& exePath) {
    if (exePath.empty())
        return {};
    // The executable's path has no links left in it (/proc/self/exe), so
    // ".." can be taken away by the text.
    const std::filesystem::path folder = std::filesystem::path(exePath).parent_path();
    // With the default folder, /opt/z/bin/zuvo gives /opt/z/bin/zuvo-glvideo.so, then
    // /opt/z/lib/zuvo/zuvo-glvideo.so.
    return {(folder / kGlVideoModule).string(),
            (folder / ZUVO_GLVIDEO_FROM_EXE / kGlVideoModule).lexically_normal().string()};
}

// The module's entry, found once; nullptr when it cannot be loaded.
MakeGlVideoSurface loadModule() {
    std::string why;
    for (const std::string& path : modulePaths(AppPaths::currentExecutable())) {
        // The entry returned below outlives this object, so the module has to stay mapped after it
        // is gone.
        const RuntimeLibrary module(path.c_str());
        MakeGlVideoSurface make = nullptr;
        if (module.bind(kMakeGlVideoSurface, make))
            return make;
        why += "\n  ";
        why += module ? path + ": not a module of this Zuvo (no " + kMakeGlVideoSurface + ")"
                      : module.error();
    }
    // Each failed pass appends a reason, so this is empty only when there was no path to try.
    if (why.empty())
        why = "\n  the executable's own path is unknown";
    std::fprintf(stderr,
                 "zuvo: the GL video module cannot be loaded; video plays without its "
                 "picture:%s\n",
                 why.c_str());
    return nullptr;
}

MakeGlVideoSurface moduleEntry() {
    // A null entry is kept too: the search is not repeated, and its message is printed once.
    static const MakeGlVideoSurface entry = loadModule();
    return entry;
}

} // namespace

bool openGlAvailable() {
    // The first answer stays, so the first call has to come after the QGuiApplication is
    // constructed.
    static const bool available = [] {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

bool glVideoAvailable() {
    // The order matters: without OpenGL the module is not loaded at all.
    return openGlAvailable() && moduleEntry() != nullptr;
}

VideoSurface* makeGlVideoSurface(std::shared_ptr<MpvEngine> engine, QWidget* parent) {
    if (!glVideoAvailable())
        return nullptr;
    return moduleEntry()(std::make_shared<EngineGlHost>(std::move(engine)), parent);
}

} // namespace zuvo
