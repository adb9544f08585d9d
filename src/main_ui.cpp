#include "app/AppState.h"
#include "app/CommandLine.h"
#include "app/Handover.h"
#include "app/Startup.h"
#include "panel/RowsAhead.h"
#include "panel/frmControl.h"
#include "platform/dbus/ScreenSaverInhibit.h"
#include "platform/dbus/SessionBus.h"
#include "platform/fontconfig/FontConfigWarmUp.h"
#include "platform/mpv/MpvEngine.h"
#include "platform/mpv/MpvSurfaceFactory.h"
#include "platform/posix/InstanceLink.h"
#include "platform/posix/MallocPolicy.h"
#include "platform/pulse/PulseSoundDevice.h"
#include "platform/qt/ExitSignals.h"
#include "platform/qt/FirstPaint.h"
#include "platform/qt/InstanceServer.h"
#include "platform/qt/LostDisplay.h"
#include "platform/qt/QtFolderBrowser.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtShellOpener.h"
#include "platform/qt/WaylandExpected.h"
#include "platform/xdg/XdgClassStore.h"
#include "playback/MediaPlayer1.h"
#include "shell/MediaTypes.h"
#include "shell/Mpris.h"
#include "shell/ScreenSaverGuard.h"
#include "shell/core/AssociationCheckAhead.h"
#include "shell/core/ClassStoreReadAhead.h"
#include "shell/core/mdlRegist.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QSessionManager>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Without a display the toolkit gives up with a fatal message; say so plainly
// and leave with a failure code instead of aborting.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    std::fprintf(stderr, "zuvo: cannot open the display: %s\n", text.toLocal8Bit().constData());
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    zuvo::setMallocPolicy();
    const zuvo::CommandLine line =
        zuvo::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case zuvo::CommandLine::Action::Help:
        std::fputs(zuvo::helpText().c_str(), stdout);
        return 0;
    case zuvo::CommandLine::Action::Version:
        std::fputs(zuvo::versionText().c_str(), stdout);
        return 0;
    case zuvo::CommandLine::Action::Usage:
        std::fputs(zuvo::usageError(line).c_str(), stderr);
        return 2;
    case zuvo::CommandLine::Action::Run:
        break;
    }

    // One Zuvo per settings file: a later start hands its entries to the one
    // that runs, and ends.
    const zuvo::AppPaths paths = zuvo::AppPaths::detect();
    const std::string instanceSocket =
        zuvo::instanceSocketPath(paths.iniPath, std::getenv("XDG_RUNTIME_DIR"));
    if (!instanceSocket.empty()) {
        std::error_code noFolder;
        const std::string folder = std::filesystem::current_path(noFolder).string();
        zuvo::Handover handover{line.enqueue, folder, line.entries};
        switch (zuvo::InstanceLink::claimOrHandOver(instanceSocket, zuvo::encodeHandover(handover),
                                                    5000)) {
        case zuvo::InstanceLink::Claim::HandedOver:
            return 0;
        case zuvo::InstanceLink::Claim::NoAnswer:
            std::fputs("zuvo: the Zuvo already running does not answer\n", stderr);
            return 1;
        case zuvo::InstanceLink::Claim::Instance:
            break;
        }
    }
    // Made now, while no other thread runs (see listen); served once the
    // event loop runs.
    const int instanceFd = instanceSocket.empty() ? -1 : zuvo::InstanceLink::listen(instanceSocket);

    // The panel's association check reads the desktop's files through GIO: a
    // helper reads them while the toolkit starts, so that neither the time
    // nor the memory it takes is the panel's. It is found beside the
    // executable (the build, a portable copy) or where the install puts it;
    // without it the panel reads for itself. It runs on spare time only: at
    // the usual priority it slowed the toolkit's start, which mostly waits on
    // the X server, by more than it saves.
    const zuvo::ClassStoreReadAhead::Child associationAhead = zuvo::ClassStoreReadAhead::spawn(
        {paths.exeFolder + "/zuvo-association",
         paths.exeFolder + "/" ZUVO_HELPERS_FROM_EXE "/zuvo-association"},
        zuvo::ClassStoreReadAhead::Priority::Idle);

    // The font configuration is read while the toolkit starts.
    const zuvo::FontConfigWarmUp fontConfig;

    // From here on a logout, a shutdown or Ctrl+C saves like the close label.
    zuvo::ExitSignals::install();

    // A start that restores the last list or loads a list file reads it while
    // the toolkit starts, on a thread of its own: a long list is mostly
    // waiting on the file system, and touches nothing of the toolkit.
    // Nothing else looks at the state until the thread is joined. Media
    // arguments are taken after, as before.
    zuvo::AppState state(paths);
    const bool listStart =
        line.entries.empty() || (!line.enqueue && zuvo::isListFileArgument(line.entries.front()));
    std::thread listReader;
    zuvo::RowsAhead rowsAhead; // the list's rows, made on the same thread
    if (listStart) {
        // A long list shows its first rows at once; the panel adds the rest
        // before it takes any input.
        state.listHead = zuvo::frmControl::FirstRows;
        listReader = std::thread([&state, &line, &rowsAhead] {
            zuvo::mainWithOptions(state, line, nullptr);
            rowsAhead = zuvo::RowsAhead::make(state);
        });
    }

    // Qt gets only the program's name, so that it takes none of Zuvo's
    // arguments for its own options; it is configured from its environment.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    zuvo::SessionBus::preventAutolaunch();
    // On Wayland the video is drawn by a GL widget, which keeps its GL
    // context, and mpv its picture, as it moves between the video window and
    // the full-screen display only while contexts are shared; without a
    // picture a medium without sound ends there. Sharing makes a GL context
    // at start, which Qt's Wayland platform has made by then anyway; on X11
    // it would cost its weight for nothing.
    if (zuvo::waylandExpected())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    // libmpv refuses to start under a non-C numeric locale.
    std::setlocale(LC_NUMERIC, "C");

    // libpulse is loaded once the panel shows (see showPanel).
    zuvo::PulseSoundDevice sound(zuvo::PulseSoundDevice::Timing{},
                                 zuvo::PulseSoundDevice::Begin::OnStart);
    // The engine of the video window's player: its sound output is opened
    // again when the sound server comes back after a restart or a freeze.
    std::weak_ptr<zuvo::MpvEngine> latestEngine;
    sound.watchServer([&latestEngine](zuvo::PulseSoundDevice::Back how) {
        // After a freeze an open output plays on by itself; opening it again
        // would hold the picture once more.
        auto engine = latestEngine.lock();
        if (engine && (how == zuvo::PulseSoundDevice::Back::Restarted || engine->soundless()))
            engine->reloadAudio();
    });
    zuvo::QtMessageBox messages;
    zuvo::QtFolderBrowser folders;
    zuvo::QtShellOpener opener;
    zuvo::XdgClassStore classes;
    // A helper that a busy machine left without time is not waited for: the
    // store reads in a few milliseconds what the helper would have sent.
    constexpr int kAssociationAheadWaitMs = 10;
    zuvo::ClassStoreReadAhead classesAhead(classes, associationAhead, kAssociationAheadWaitMs);
    // The panel's association step is made while the panel is built: on a
    // first start its registration writes the association's files.
    zuvo::AssociationCheckAhead associationCheck(classesAhead, paths.exePath);
    std::unique_ptr<zuvo::ScreenSaverInhibit> screenSaver;
    zuvo::PanelServices services{
        sound,
        messages,
        folders,
        opener,
        classesAhead,
        [&latestEngine, &sound] {
            zuvo::MpvEngine::Config config;
            // Sound from a frozen server comes when it answers (watchServer).
            config.soundServerStalled = [&sound] { return sound.serverStalled(); };
            auto engine = std::make_shared<zuvo::MpvEngine>(std::move(config));
            latestEngine = engine;
            // Lost while the server answers (it came
            // back before mpv gave up on the old one):
            // open it again at once.
            QObject::connect(engine.get(), &zuvo::MpvEngine::soundOutputLost, engine.get(),
                             [&sound, e = engine.get(), last = QElapsedTimer()]() mutable {
                                 // At most once in two seconds, should
                                 // mpv fail to open it every time.
                                 if (!sound.serverAnswers() ||
                                     (last.isValid() && last.elapsed() < 2000))
                                     return;
                                 last.start();
                                 e->reloadAudio();
                             });
            return std::make_unique<zuvo::MediaPlayer1>(
                engine, std::make_unique<zuvo::MpvSurfaceFactory>(engine));
        },
        [&classes, &associationCheck, &screenSaver] {
            if (screenSaver)
                screenSaver->releaseNow();
            associationCheck.take();
            // A first start's desktop caches are
            // complete before the process ends.
            classes.finishRefresh();
            std::fflush(nullptr);
            std::_Exit(0);
        },
        &associationCheck};

    std::unique_ptr<zuvo::frmControl> panel;
    std::unique_ptr<zuvo::Mpris> mpris;
    std::unique_ptr<zuvo::ScreenSaverGuard> screenSaverGuard;
    // A lost display saves as the orderly exit does (files need no display)
    // and ends once, with a failure code.
    zuvo::LostDisplay::install([&] {
        if (panel)
            panel->commitData();
    });
    zuvo::InstanceServer instance([&](const zuvo::Handover& handover) {
        if (panel)
            panel->takeHandover(handover.resolved(), handover.enqueue);
    });
    instance.serve(instanceFd);
    const auto showPanel = [&] {
        if (!panel)
            panel = std::make_unique<zuvo::frmControl>(state, services);
        panel->showPanel();
        // Once the first frame is drawn (for a long list, within showPanel)
        // the window takes its icon, what the start allocated and freed goes
        // back to the system, and the desktop's caches follow a first start's
        // registration, in the background: begun before, the tools took the
        // time of the first frame. A panel that nothing paints does this a
        // moment later.
        const auto firstFrame = [&panel, &classes] {
            panel->takeIcon();
            zuvo::returnFreedMemory();
            classes.startRefresh();
        };
        if (panel->painted())
            QTimer::singleShot(0, firstFrame);
        else
            zuvo::afterFirstPaint(*panel, firstFrame);
        QTimer::singleShot(250, panel.get(), [&panel, &classes] {
            panel->takeIcon();
            classes.startRefresh();
        });
        // The sound device loads libpulse on its own threads; begun before,
        // the loading would hold up the panel's own at the loader's lock.
        // The volume bar takes the level when it comes.
        QTimer::singleShot(0, [&sound] { sound.start(); });
        // Without a session bus Zuvo runs as it does everywhere else.
        if (auto bus = zuvo::SessionBus::connect()) {
            mpris = std::make_unique<zuvo::Mpris>(state, *panel, *bus, zuvo::MediaTypes());
            // While a video plays, the screen saver waits.
            screenSaver = std::make_unique<zuvo::ScreenSaverInhibit>(*bus);
            screenSaverGuard =
                std::make_unique<zuvo::ScreenSaverGuard>(panel->screens(), *screenSaver);
        }
    };
    if (listReader.joinable()) {
        // The panel is made while the list is read: it looks at the state
        // only from its load handler on.
        auto made = std::make_unique<zuvo::frmControl>(state, services);
        listReader.join();
        panel = std::move(made);
        panel->setRowsAhead(std::move(rowsAhead));
        showPanel();
    } else {
        zuvo::mainWithOptions(state, line, showPanel);
    }

    // Every way out takes the orderly exit.
    auto orderlyExit = [&] {
        if (panel)
            panel->QuitApp();
        services.endProcess();
    };
    zuvo::ExitSignals exitSignals(orderlyExit);
    // The session manager: keep the data when asked, and leave through the
    // orderly exit when the session ends the program.
    zuvo::ExitSignals::connectSession(
        app, &app,
        [&] {
            if (panel)
                panel->commitData();
        },
        orderlyExit);
    return app.exec();
}
