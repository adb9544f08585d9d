#include "platform/qt/LostDisplay.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QThread>

#include <X11/Xlib.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace zuvo {

namespace {

std::function<void()>& saver() {
    static std::function<void()> save;
    return save;
}
std::atomic<bool> g_ending{false};
QtMessageHandler g_previous = nullptr;

[[noreturn]] void endOnInterfaceThread() {
    if (!g_ending.exchange(true)) {
        std::fputs("zuvo: the display went away; the list and the settings are saved\n", stderr);
        if (saver())
            saver()();
    } else {
        // A second notice while the save runs (a nested event loop).
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

[[noreturn]] void displayLost() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        endOnInterfaceThread();
    // Another thread: the user-interface thread does the rest. Should it
    // never come (it hangs), the process ends unsaved after a while.
    if (app)
        QMetaObject::invokeMethod(
            app, [] { endOnInterfaceThread(); }, Qt::QueuedConnection);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::_Exit(1);
}

// Xlib's I/O error handler must not return: it never does.
int onXlibIoError(Display*) {
    displayLost();
}

// Qt's own connection reports the break with a warning and then exits.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke")))
        displayLost();
    if (g_previous)
        g_previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

void LostDisplay::install(std::function<void()> save) {
    saver() = std::move(save);
    XSetIOErrorHandler(&onXlibIoError);
    g_previous = qInstallMessageHandler(&onMessage);
}

} // namespace zuvo
