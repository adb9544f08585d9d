#include "support/TempDir.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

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

} // namespace
} // namespace zuvo::test
