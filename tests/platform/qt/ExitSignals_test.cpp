#include "platform/qt/ExitSignals.h"

#include "support/qt/WaitUntil.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace zuvo {
namespace {

using zuvo::test::waitUntil;

// Each exit signal reaches the event loop as one call of the exit; more
// signals while it runs, or after, call nothing more and end nothing.
TEST(ExitSignals, EachSignalRunsTheExitOnceFromTheEventLoop) {
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        int calls = 0;
        bool insideHandler = true;
        ExitSignals exits([&] {
            ++calls;
            // A second signal while the exit runs is absorbed.
            ::raise(SIGTERM);
            ::raise(signo);
        });
        ::raise(signo);
        insideHandler = false;
        EXPECT_EQ(calls, 0) << "ran inside the signal handler";
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
        EXPECT_FALSE(insideHandler);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
    }
}

// The session ending the program (Qt quits its event loop) takes the exit.
TEST(ExitSignals, TheSessionsQuitTakesTheExit) {
    QObject context;
    int commits = 0, quits = 0;
    ExitSignals::connectSession(
        *qApp, &context, [&] { ++commits; }, [&] { ++quits; });
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(commits, 0);
}

} // namespace
} // namespace zuvo
