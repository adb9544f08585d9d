#pragma once

#include "platform/VideoSurface.h"

#include <QPointer>
#include <QWidget>

namespace zuvo {

class MpvEngine;

// The video surface on X11: a native child window that mpv's own "gpu"
// video output draws into (mpv's "wid"), so the picture goes straight to the
// screen without passing through Qt. mpv makes its window inside this one
// and takes no mouse input there, so clicks reach this widget. Moving the
// widget to another top-level window keeps its X window; should Qt ever make
// a new one, the engine gets it and re-creates its video output. Before the
// X window goes, mpv's video output is taken down.
class MpvEmbedWidget : public QWidget, public VideoSurface {
    Q_OBJECT
public:
    explicit MpvEmbedWidget(MpvEngine* engine, QWidget* parent = nullptr);
    ~MpvEmbedWidget() override;

    QWidget* widget() override { return this; }
    // Ready once the engine has the X window.
    bool ready() const override { return m_attached; }
    // Makes the X window and hands it to the engine.
    void attach() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<MpvEngine> m_engine;
    bool m_attached = false;
};

// Whether the video is best drawn by mpv into an X window (the X11
// platform) rather than through the render API.
bool embeddedVideoAvailable();

} // namespace zuvo
