#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zuvo::test {

// Acts on the next modal dialog of type D once its event loop runs, so a test
// can call code that shows it with exec(). If no such dialog appears and
// answers within the time limit, every modal window is closed so the test
// fails instead of hanging. Lives for one exec().
template <class D> class ModalDriver {
public:
    explicit ModalDriver(std::function<void(D*)> act, int limitMs = 5000) : m_act(std::move(act)) {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
                m_poll.stop();
                m_seen = true;
                m_act(d);
            }
        });
        m_poll.start();
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        m_watchdog.start(limitMs);
    }

    bool seen() const { return m_seen; }

private:
    std::function<void(D*)> m_act;
    QTimer m_poll;
    QTimer m_watchdog;
    bool m_seen = false;
};

} // namespace zuvo::test
