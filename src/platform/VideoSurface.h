#pragma once

#include <functional>
#include <utility>

class QWidget;

namespace zuvo {

// The widget a media engine draws its picture into, made by the engine's
// VideoSurfaceFactory and placed by the player component, which owns it
// through the widget's parent.
class VideoSurface {
public:
    virtual ~VideoSurface() = default;

    virtual QWidget* widget() = 0;
    // True once the engine can draw here, or never will: loads that wait for
    // the surface go ahead then.
    virtual bool ready() const { return true; }
    // Called once the widget is shown in its window.
    virtual void attach() {}
    // True when the engine's own window lies over the whole widget: the
    // toolkit then has nothing of it to paint.
    virtual bool coveredByEngine() const { return false; }
    // Called each time ready() becomes true after attach().
    void setReadyHandler(std::function<void()> handler) { m_readyHandler = std::move(handler); }

protected:
    void notifyReady() {
        if (m_readyHandler)
            m_readyHandler();
    }

private:
    std::function<void()> m_readyHandler;
};

} // namespace zuvo
