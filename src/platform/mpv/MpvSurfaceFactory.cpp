#include "platform/mpv/MpvSurfaceFactory.h"

#include "platform/mpv/MpvEmbedWidget.h"
#include "platform/mpv/MpvEngine.h"
#include "platform/mpv/MpvGlVideo.h"
#include "platform/mpv/MpvNames.h"

#include <QPalette>
#include <QWidget>

namespace zuvo {

namespace {

// Where mpv draws no picture: black, and ready at once.
class BlankSurface : public QWidget, public VideoSurface {
public:
    explicit BlankSurface(QWidget* parent) : QWidget(parent) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        setAutoFillBackground(true);
    }
    QWidget* widget() override { return this; }
};

} // namespace

MpvSurfaceFactory::MpvSurfaceFactory(std::shared_ptr<MpvEngine> engine)
    : m_engine(std::move(engine)) {}

VideoSurface* MpvSurfaceFactory::createSurface(QWidget* parent) {
    const std::string& vo = m_engine->videoOutput();
    if (vo == mpvnames::kVoGpu)
        return new MpvEmbedWidget(m_engine.get(), parent);
    // The GL widget keeps the engine: the core ends when the widget's
    // render context is gone.
    if (vo == mpvnames::kVoLibmpv) {
        if (VideoSurface* gl = makeGlVideoSurface(m_engine, parent))
            return gl;
    }
    return new BlankSurface(parent);
}

} // namespace zuvo
