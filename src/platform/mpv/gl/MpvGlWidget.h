#pragma once

#include "platform/VideoSurface.h"
#include "platform/mpv/MpvGlHost.h"

#include <QOpenGLWidget>
#include <memory>

namespace zuvo {

// Draws the video of an engine started with the "libmpv" video output
// through mpv's OpenGL render API. The render context is made when the
// widget's GL context exists (first show) and again after Qt re-creates it,
// for instance when the widget moves to another top-level window. Drawing
// runs on the user-interface thread in paintGL, without mpv's advanced
// control, so no thread has to answer mpv's render requests.
//
// Part of the GL video module: it reaches the engine only through its host.
class MpvGlWidget : public QOpenGLWidget, public VideoSurface {
    Q_OBJECT
public:
    MpvGlWidget(std::shared_ptr<MpvGlHost> host, QWidget* parent = nullptr);
    ~MpvGlWidget() override;

    QWidget* widget() override { return this; }
    // Ready once the render context exists or mpv refused it.
    bool ready() const override { return m_render != nullptr || m_renderFailed; }

protected:
    void initializeGL() override;
    void paintGL() override;

private slots:
    void onContextDestroyed();
    // Runs mpv's pending render requests; repaints when a frame is due.
    void processUpdate();

private:
    static void onUpdate(void* self);
    void releaseRender();

    std::shared_ptr<MpvGlHost> m_host;
    mpv_render_context* m_render = nullptr;
    bool m_renderFailed = false;
};

} // namespace zuvo
