#include "support/TempDir.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// The program without a display: it says so and fails, writing nothing.
TEST(Program, WithoutADisplayItSaysSoAndExitsNonZero) {
    const QString zuvo = QStringLiteral(ZUVO_BINARY_DIR "/src/zuvo");
    ASSERT_TRUE(QFileInfo(zuvo).isExecutable()) << "build the zuvo target first";
    TempDir dir;
    const QString app = QString::fromStdString(dir.file("zuvo"));
    ASSERT_TRUE(QFile::copy(zuvo, app));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(app, {QString::fromStdString(dir.file("a.mp3"))});
    ASSERT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit); // no abort
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(run.readAllStandardError().contains("zuvo: cannot open the display"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("Zuvo.ini"))));
}

} // namespace
} // namespace zuvo::test
