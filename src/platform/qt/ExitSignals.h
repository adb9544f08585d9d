#pragma once

#include <QObject>

#include <functional>

class QGuiApplication;
class QSocketNotifier;

namespace zuvo {

// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, a closed terminal,
// Ctrl+C) into the event loop: the handler only writes the signal's number
// to a pipe, and the pipe's notifier runs the exit on the user-interface
// thread. The handlers stay in place, so a second signal while the exit is
// saving is absorbed instead of ending the process half-way.
class ExitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; call before anything can take long, so that no
    // signal from then on ends the process unsaved. Signals that arrive
    // before an ExitSignals exists wait in the pipe.
    static void install();

    // Runs onSignal from the event loop for the first signal; later ones
    // are read and dropped.
    explicit ExitSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~ExitSignals() override;

    // The session manager's side: commit runs when it asks the program to
    // keep its data (the program goes on), quit when the program is made to
    // quit (the session ends it). The connections last as long as context.
    static void connectSession(QGuiApplication& app, QObject* context, std::function<void()> commit,
                               std::function<void()> quit);

private:
    void drain();

    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    bool m_fired = false;
};

} // namespace zuvo
