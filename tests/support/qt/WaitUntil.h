#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace zuvo::test {

// Runs the event loop until done() holds or ms have passed; answers done().
inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace zuvo::test
