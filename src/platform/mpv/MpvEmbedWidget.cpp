#include "platform/mpv/MpvEmbedWidget.h"

#include "platform/mpv/MpvEngine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPalette>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <xcb/xcb.h>

namespace zuvo {

namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_screen_t* firstScreen(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

} // namespace

bool embeddedVideoAvailable() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

MpvEmbedWidget::MpvEmbedWidget(MpvEngine* engine, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_connection(x11Connection()) {
    // Only this widget gets an X window, not its parents.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    // Black around the picture and before the first frame; mpv's window
    // covers the rest, so Qt has nothing else to paint here.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // An engine that ends first lets go of the drawing window before its
    // core is handed to the reaper.
    if (engine)
        connect(engine, &MpvEngine::ending, this, &MpvEmbedWidget::letGoOfDrawingWindow);
}

MpvEmbedWidget::~MpvEmbedWidget() {
    letGoOfDrawingWindow();
}

void MpvEmbedWidget::attach() {
    m_attached = true;
    winId();
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    makeDrawingWindow();
    notifyReady();
}

void MpvEmbedWidget::makeDrawingWindow() {
    const WId parent = internalWinId();
    if (!m_connection || m_window || parent == 0 || !m_engine)
        return;
    const qreal ratio = devicePixelRatioF();
    const auto w = static_cast<uint16_t>(std::max(1.0, std::ceil(width() * ratio)));
    const auto h = static_cast<uint16_t>(std::max(1.0, std::ceil(height() * ratio)));
    m_window = xcb_generate_id(m_connection);
    const uint32_t black = firstScreen(m_connection)->black_pixel;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, static_cast<uint32_t>(parent),
                      0, 0, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL, &black);
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
    m_engine->setVideoWindow(static_cast<int64_t>(m_window));
}

void MpvEmbedWidget::letGoOfDrawingWindow() {
    if (!m_window)
        return;
    xcb_connection_t* c = m_connection;
    const uint32_t w = m_window;
    m_window = 0;
    // Out of Qt's window, which may go at once, and out of sight.
    xcb_unmap_window(c, w);
    xcb_reparent_window(c, w, firstScreen(c)->root, 0, 0);
    xcb_flush(c);
    // Destroyed on the interface thread, with the toolkit's connection.
    auto dispose = [c, w] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [c, w] {
                xcb_destroy_window(c, w);
                xcb_flush(c);
            },
            Qt::QueuedConnection);
    };
    if (m_engine)
        m_engine->releaseVideoWindow(dispose);
    else
        dispose();
}

void MpvEmbedWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_window)
        return;
    const qreal ratio = devicePixelRatioF();
    const uint32_t size[] = {
        static_cast<uint32_t>(std::max(1.0, std::ceil(width() * ratio))),
        static_cast<uint32_t>(std::max(1.0, std::ceil(height() * ratio))),
    };
    xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(m_connection);
}

bool MpvEmbedWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        letGoOfDrawingWindow();
    return QWidget::eventFilter(watched, event);
}

bool MpvEmbedWidget::event(QEvent* event) {
    // A new native window gets a new drawing window.
    if (event->type() == QEvent::WinIdChange && m_attached && internalWinId() != 0)
        makeDrawingWindow();
    return QWidget::event(event);
}

} // namespace zuvo
