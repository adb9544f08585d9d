#include "platform/qt/FirstPaint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace zuvo {

namespace {

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& widget, std::function<void()> then)
        : QObject(&widget), m_widget(widget), m_then(std::move(then)) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_widget && event->type() == QEvent::Paint) {
            m_widget.removeEventFilter(this);
            // The paint is still to be done: the call comes once the event
            // loop has finished it.
            QTimer::singleShot(0, &m_widget, std::move(m_then));
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_widget;
    std::function<void()> m_then;
};

} // namespace

void afterFirstPaint(QWidget& widget, std::function<void()> then) {
    new FirstPaintWatch(widget, std::move(then));
}

} // namespace zuvo
