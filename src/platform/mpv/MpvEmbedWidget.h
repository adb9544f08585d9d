#pragma once

#include "platform/VideoSurface.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

struct xcb_connection_t;

namespace zuvo {

class MpvEngine;

// The video surface on X11: an X window of its own, a child of this
// widget's native window, that mpv's own "gpu" video output draws into
// (mpv's "wid"), so the picture goes straight to the screen without passing
// through Qt. mpv makes its window inside that one and takes no mouse input
// there, so clicks reach this widget.
//
// The drawing window belongs to this widget, not to Qt, so that it can
// outlive the widget: a core ends on the reaper's thread, and may still draw
// after the widget is gone (mpv ends the process on an X error when its
// window goes first). Before Qt's window goes, the drawing window is moved
// out of it, unmapped, and destroyed once the engine's core has let go of
// it. Should Qt make a new native window, a new drawing window is made in it
// and given to the engine, which re-creates its video output.
class MpvEmbedWidget : public QWidget, public VideoSurface {
    Q_OBJECT
public:
    explicit MpvEmbedWidget(MpvEngine* engine, QWidget* parent = nullptr);
    ~MpvEmbedWidget() override;

    QWidget* widget() override { return this; }
    // Ready once the engine has the X window.
    bool ready() const override { return m_attached; }
    // Makes the X windows and hands the drawing window to the engine.
    void attach() override;
    bool coveredByEngine() const override { return true; }
    // The X window mpv draws into; 0 while there is none.
    uint32_t drawingWindow() const { return m_window; }

protected:
    // mpv draws everything here; in a window that paints on screen there is
    // nothing for the toolkit to paint with.
    QPaintEngine* paintEngine() const override { return nullptr; }
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeDrawingWindow();
    void letGoOfDrawingWindow();

    QPointer<MpvEngine> m_engine;
    bool m_attached = false;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_window = 0;
};

// Whether the video is best drawn by mpv into an X window (the X11
// platform) rather than through the render API.
bool embeddedVideoAvailable();

} // namespace zuvo
