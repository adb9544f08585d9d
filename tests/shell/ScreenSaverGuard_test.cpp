#include "platform/dbus/ScreenSaverInhibit.h"
#include "shell/ScreenSaverGuard.h"
#include "support/TempDir.h"
#include "support/qt/PlaybackFixture.h"
#include "support/qt/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <memory>
#include <vector>

namespace zuvo::test {
namespace {

// The desktop's side: a screen saver on the bus that grants holds and
// records them. It answers from a thread of its own, so that a call that
// waits for it does not wait on itself.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::vector<uint> held() const {
        QMutexLocker lock(&m_mutex);
        return m_held;
    }
    int calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    uint Inhibit(const QString& application, const QString&) {
        QMutexLocker lock(&m_mutex);
        ++m_calls;
        if (application != QLatin1String("Zuvo"))
            return 0;
        m_held.push_back(++m_next);
        return m_next;
    }
    void UnInhibit(uint cookie) {
        QMutexLocker lock(&m_mutex);
        ++m_calls;
        std::erase(m_held, cookie);
    }

private:
    mutable QMutex m_mutex;
    std::vector<uint> m_held;
    uint m_next = 0;
    int m_calls = 0;
};

// A private session bus with the fake screen saver on it, and Zuvo's own
// connection to it.
class ScreenSaverTest : public PlaybackFixture {
protected:
    ScreenSaverTest() {
        const QString socket = QString::fromStdString(dir.path() + "/bus");
        address = QStringLiteral("unix:path=") + socket;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--nosyslog"), QStringLiteral("--address=") + address});
        up = daemon.waitForStarted(5000) && waitUntil([&] { return QFile::exists(socket); }, 5000);
        if (!up)
            return;
        saverBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("saver")));
        saver.moveToThread(&saverThread);
        saverThread.start();
        up = saverBus->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                      QDBusConnection::ExportAllSlots) &&
             saverBus->registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        zuvoBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("zuvo")));
        inhibit = std::make_unique<ScreenSaverInhibit>(*zuvoBus);
        guard = std::make_unique<ScreenSaverGuard>(holder, *inhibit);
    }
    ~ScreenSaverTest() override {
        guard.reset();
        inhibit.reset();
        saverThread.quit();
        saverThread.wait();
        zuvoBus.reset();
        saverBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("zuvo"));
        QDBusConnection::disconnectFromBus(QStringLiteral("saver"));
        daemon.terminate();
        daemon.waitForFinished(3000);
    }
    size_t held(size_t n) {
        waitUntil([&] { return saver.held().size() == n; }, 3000);
        return saver.held().size();
    }

    TempDir dir;
    QProcess daemon;
    QString address;
    bool up = false;
    FakeScreenSaver saver;
    QThread saverThread;
    std::unique_ptr<QDBusConnection> saverBus, zuvoBus;
    std::unique_ptr<ScreenSaverInhibit> inhibit;
    std::unique_ptr<ScreenSaverGuard> guard;
};

TEST_F(ScreenSaverTest, AVideoThatPlaysHoldsItOffUntilPauseStopOrTheEndOfTheList) {
    ASSERT_TRUE(up) << "no private bus";
    fill(2);
    videoSize = QSize(320, 240);
    transport.Play();
    player().fireStart();
    EXPECT_EQ(held(1), 1u);
    player().pause();
    EXPECT_EQ(held(0), 0u);
    player().play();
    EXPECT_EQ(held(1), 1u);
    // Stop closes the video window with its player.
    transport.Stop();
    flushDeletes();
    EXPECT_EQ(held(0), 0u);

    // Audio alone holds nothing; a picture that turns up mid-way does.
    videoSize = QSize();
    transport.Play();
    player().fireStart();
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(held(0), 0u);
    player().setVideoSize(QSize(64, 48));
    EXPECT_EQ(held(1), 1u);
    // Released at exit, before the process ends.
    inhibit->releaseNow();
    EXPECT_TRUE(saver.held().empty());
}

TEST_F(ScreenSaverTest, AReleaseBeforeTheHoldIsAnsweredIsSentWithTheCookie) {
    ASSERT_TRUE(up) << "no private bus";
    inhibit->hold(true);
    inhibit->hold(false); // the Inhibit has not been answered yet
    waitUntil([&] { return saver.calls() == 2; }, 3000);
    EXPECT_EQ(saver.calls(), 2);
    EXPECT_TRUE(saver.held().empty());
}

} // namespace
} // namespace zuvo::test

#include "ScreenSaverGuard_test.moc"
