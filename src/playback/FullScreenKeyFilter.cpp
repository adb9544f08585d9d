#include "playback/FullScreenKeyFilter.h"

#include <QCoreApplication>

namespace zuvo {

FullScreenKeyFilter::FullScreenKeyFilter() {
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

FullScreenKeyFilter::~FullScreenKeyFilter() {
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// Takes no key for itself: the hook's answer is "not handled".
bool FullScreenKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    return QObject::eventFilter(watched, event);
}

} // namespace zuvo
