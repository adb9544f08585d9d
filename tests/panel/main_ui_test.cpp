#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace zuvo::test {
namespace {

QString builtZuvo() {
    return QStringLiteral(ZUVO_BINARY_DIR "/src/zuvo");
}

// The environment of the test run (its own HOME and XDG folders) without any
// display.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

struct Finished {
    int exitCode = -1;
    QByteArray out, err;
};

Finished runToEnd(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Finished r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "zuvo did not end";
        return r;
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit); // no abort
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The build makes the developer's copy portable, so a run from the build
// folder keeps its settings and lists there.
TEST(Program, TheBuiltCopyIsPortable) {
    EXPECT_TRUE(QFileInfo(QStringLiteral(ZUVO_BINARY_DIR "/src/Zuvo.ini")).isFile());
}

// The program without a display: it says so and fails, writing nothing.
TEST(Program, WithoutADisplayItSaysSoAndExitsNonZero) {
    ASSERT_TRUE(QFileInfo(builtZuvo()).isExecutable()) << "build the zuvo target first";
    TempDir dir;
    const QString app = QString::fromStdString(dir.file("zuvo"));
    ASSERT_TRUE(QFile::copy(builtZuvo(), app));

    Finished r = runToEnd(app, {QString::fromStdString(dir.file("a.mp3"))}, withoutDisplay());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("zuvo: cannot open the display"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("Zuvo.ini"))));
}

// Help, version and usage errors need no display and write nothing; Qt's
// own option names are no options of Zuvo's.
TEST(Program, OptionsAsALinuxProgramHasThem) {
    ASSERT_TRUE(QFileInfo(builtZuvo()).isExecutable()) << "build the zuvo target first";
    TempDir dir;
    const QString app = QString::fromStdString(dir.file("zuvo"));
    ASSERT_TRUE(QFile::copy(builtZuvo(), app));
    struct Case {
        QStringList args;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "--enqueue", ""},
        {{"a.mp3", "--help", "b.mp3"}, 0, "Usage: zuvo", ""},
        {{"--version"}, 0, "zuvo 0.", ""},
        {{"--bogus"}, 2, "", "unknown option '--bogus'"},
        {{"-platform", "x.mp3"}, 2, "", "unknown option '-platform'"},
        {{"-reverse"}, 2, "", "Usage: zuvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        Finished r = runToEnd(app, c.args, withoutDisplay());
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.out.contains(c.out)) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        if (c.exitCode == 0)
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        else
            EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.contains("display"));
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("Zuvo.ini"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("Lists"))));
}

// True once the process has its own handler for signo (from /proc's SigCgt).
bool catches(qint64 pid, int signo) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signo - 1)) & 1;
    return false;
}

// A portable copy of the built program in a folder of its own, run on the
// offscreen platform in the test run's HOME and XDG folders.
class RunningZuvo {
public:
    RunningZuvo() {
        m_app = m_dir.file("app");
        std::filesystem::create_directories(m_app);
        QFile::copy(builtZuvo(), QString::fromStdString(m_app + "/zuvo"));
        writeBytes(m_app + "/Zuvo.ini", "");
    }
    ~RunningZuvo() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Starts it in the temp folder and waits until it takes the exit signals.
    bool start(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(QString::fromStdString(m_dir.path()));
        m_process.start(QString::fromStdString(m_app + "/zuvo"), args);
        if (!m_process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 1000 && m_process.state() == QProcess::Running; ++i) {
            if (catches(m_process.processId(), SIGTERM))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void signal(int signo) { ::kill(static_cast<pid_t>(m_process.processId()), signo); }
    // Waits for the end; true when the process exited by itself with code 0.
    bool endedCleanly() {
        if (!m_process.waitForFinished(20000))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    QByteArray errors() { return m_process.readAllStandardError(); }

    std::string folder() const { return m_dir.path(); }
    std::string savedList() const { return readBytes(m_app + "/Lists/default.zvl"); }
    std::string ini() const { return readBytes(m_app + "/Zuvo.ini"); }

private:
    TempDir m_dir;
    std::string m_app;
    QProcess m_process;
};

// A logout, a shutdown, a closed terminal and Ctrl+C save the list and the
// settings as the close label does; the arguments reach the list whole, Qt's
// option names included.
TEST(Program, ExitSignalsSaveTheListAndTheSettings) {
    ASSERT_TRUE(QFileInfo(builtZuvo()).isExecutable()) << "build the zuvo target first";
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        RunningZuvo zuvo;
        // A pipe among the entries holds up nothing.
        const std::string cwd = zuvo.folder();
        ASSERT_EQ(::mkfifo((cwd + "/pipe.mp3").c_str(), 0644), 0);
        ASSERT_TRUE(
            zuvo.start({"a.mp3", "pipe.mp3", "--", "-platform", "-style", "file:///m/b%20c.ogg"}));
        zuvo.signal(signo);
        EXPECT_TRUE(zuvo.endedCleanly()) << zuvo.errors().toStdString();
        EXPECT_EQ(zuvo.savedList(), cwd + "/a.mp3\r\n" + cwd + "/pipe.mp3\r\n" + cwd +
                                        "/-platform\r\n" + cwd + "/-style\r\n/m/b c.ogg\r\n");
        EXPECT_NE(zuvo.ini().find("LastList=default.zvl"), std::string::npos) << zuvo.ini();
    }
}

// Signals that keep coming while the exit saves do not cut the save.
TEST(Program, MoreSignalsDuringTheExitDoNotCutTheSave) {
    ASSERT_TRUE(QFileInfo(builtZuvo()).isExecutable()) << "build the zuvo target first";
    RunningZuvo zuvo;
    QStringList args;
    std::string expected;
    for (int i = 0; i < 4000; ++i) {
        args << QStringLiteral("/media/a/rather/long/folder/name/to/make/the/list/big/%1.mp3")
                    .arg(i);
        expected += args.back().toStdString() + "\r\n";
    }
    ASSERT_TRUE(zuvo.start(args));
    zuvo.signal(SIGTERM);
    for (int i = 0; i < 300; ++i)
        zuvo.signal(i % 3 == 0 ? SIGINT : i % 3 == 1 ? SIGHUP : SIGTERM);
    EXPECT_TRUE(zuvo.endedCleanly()) << zuvo.errors().toStdString();
    EXPECT_TRUE(zuvo.savedList() == expected) << zuvo.savedList().size() << " bytes saved";
    EXPECT_NE(zuvo.ini().find("LastList=default.zvl"), std::string::npos);
}

} // namespace
} // namespace zuvo::test
