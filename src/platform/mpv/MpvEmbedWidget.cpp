#include "platform/mpv/MpvEmbedWidget.h"

#include "platform/mpv/MpvEngine.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace zuvo {

bool embeddedVideoAvailable() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

MpvEmbedWidget::MpvEmbedWidget(MpvEngine* engine, QWidget* parent)
    : QWidget(parent), m_engine(engine) {
    // Only this widget gets an X window, not its parents.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    // Black around the picture and before the first frame; mpv's window
    // covers the rest, so Qt has nothing else to paint here.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

MpvEmbedWidget::~MpvEmbedWidget() {
    // QWidget's destructor destroys the X window.
    if (m_attached && m_engine)
        m_engine->releaseVideoWindow();
}

void MpvEmbedWidget::attach() {
    m_attached = true;
    const WId id = winId();
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    if (m_engine)
        m_engine->setVideoWindow(static_cast<int64_t>(id));
    notifyReady();
}

bool MpvEmbedWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::PlatformSurface && m_engine &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        m_engine->releaseVideoWindow();
    return QWidget::eventFilter(watched, event);
}

bool MpvEmbedWidget::event(QEvent* event) {
    // A window that goes away is not passed on: without a window mpv would
    // open one of its own.
    if (event->type() == QEvent::WinIdChange && m_attached && m_engine && internalWinId() != 0)
        m_engine->setVideoWindow(static_cast<int64_t>(internalWinId()));
    return QWidget::event(event);
}

} // namespace zuvo
