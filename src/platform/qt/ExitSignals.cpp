/*
 * Carries termination signals out of the signal handler into Qt's event loop: the handler writes a
 * byte to a pipe, a notifier on the read end wakes drain(), and that runs the callback once.
 * connectSession() hooks session and quit events separately, without the pipe.
 */
#include "platform/qt/ExitSignals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zuvo {

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int signo) {
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // A full pipe already holds a wake-up; the byte may be dropped.
    (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void ExitSignals::install() {
    if (g_pipe[0] >= 0)
        return;
    // Non-blocking at both ends: the handler must not hang on a full pipe, and drain() ends its
    // loop once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // Interrupted calls of the save carry on rather than fail.
    sa.sa_flags = SA_RESTART;
    for (int signo : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&sa.sa_mask, signo);
    for (int signo : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signo, &sa, nullptr);
}

ExitSignals::ExitSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    install();
    if (g_pipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::drain);
}

ExitSignals::~ExitSignals() = default;

void ExitSignals::drain() {
    unsigned char buf[64];
    while (::read(g_pipe[0], buf, sizeof buf) > 0) {
    }
    if (m_fired || !m_onSignal)
        return;
    // Set before the call, so a signal arriving while the callback runs an event loop does not
    // start it again.
    m_fired = true;
    m_onSignal();
}

// Both connections are tied to `context`: once it is destroyed, neither function is called.
void ExitSignals::connectSession(QGuiApplication& app, QObject* context,
                                 std::function<void()> commit, std::function<void()> quit) {
    QObject::connect(&app, &QGuiApplication::commitDataRequest, context,
                     [commit = std::move(commit)](QSessionManager&) { commit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, context, std::move(quit));
}

} // namespace zuvo
