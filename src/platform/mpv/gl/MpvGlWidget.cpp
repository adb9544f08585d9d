#include "platform/mpv/gl/MpvGlWidget.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <mpv/render_gl.h>

namespace zuvo {

namespace {

void* procAddress(void*, const char* name) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
}

} // namespace

MpvGlWidget::MpvGlWidget(std::shared_ptr<MpvGlHost> host, QWidget* parent)
    : QOpenGLWidget(parent), m_host(std::move(host)) {}

MpvGlWidget::~MpvGlWidget() {
    // The GL context outlives this part of the destruction.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    makeCurrent();
    releaseRender();
    doneCurrent();
}

void MpvGlWidget::initializeGL() {
    // initializeGL runs once for each GL context Qt makes for the widget.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MpvGlWidget::onContextDestroyed);
    if (m_render)
        return;
    mpv_handle* const core = m_host->core();
    if (!core)
        return;
    mpv_opengl_init_params gl{&procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (m_host->createRender(&m_render, core, params) < 0) {
        m_render = nullptr;
        m_renderFailed = true;
        notifyReady();
        return;
    }
    m_host->setRenderUpdate(m_render, &MpvGlWidget::onUpdate, this);
    // A medium that started without a render context, or whose context Qt
    // dropped, lost its video track: select it again.
    m_host->restoreVideo();
    notifyReady();
}

void MpvGlWidget::paintGL() {
    if (!m_render) {
        // No picture from mpv (its renderer refused this GL): black, as
        // around a picture.
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), int(width() * ratio),
                       int(height() * ratio), 0};
    int flipY = 1;
    // Never wait here for the frame's display time: that wait has no limit,
    // and a video output that stalls (its window moved, hidden or closing)
    // would freeze the user interface with it.
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    m_host->render(m_render, params);
}

void MpvGlWidget::onUpdate(void* self) {
    // mpv's thread: only queue the work for the widget's thread.
    auto* widget = static_cast<MpvGlWidget*>(self);
    QMetaObject::invokeMethod(widget, &MpvGlWidget::processUpdate, Qt::QueuedConnection);
}

void MpvGlWidget::processUpdate() {
    if (!m_render)
        return;
    makeCurrent();
    const uint64_t flags = m_host->updateRender(m_render);
    doneCurrent();
    if (flags & MPV_RENDER_UPDATE_FRAME)
        update();
}

void MpvGlWidget::onContextDestroyed() {
    // Qt drops the GL context when the widget changes top-level window; the
    // render context goes with it and comes back in initializeGL.
    makeCurrent();
    releaseRender();
    doneCurrent();
}

void MpvGlWidget::releaseRender() {
    if (!m_render)
        return;
    m_host->setRenderUpdate(m_render, nullptr, nullptr);
    // A playing video output waits (up to 0.2 s) for its queued frame to be
    // drawn before mpv can take it down: draw it, then free.
    paintGL();
    m_host->freeRender(m_render);
    m_render = nullptr;
}

} // namespace zuvo
