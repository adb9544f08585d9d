/*
 * Makes the test media by running ffmpeg as a child process, and keeps the folder and its paths in
 * statics that later calls share.
 */
#include "support/qt/Media.h"

#include "support/TempDir.h"

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace zuvo::test {

bool runFfmpeg(const std::string& arguments) {
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -nostdin keeps ffmpeg from reading the terminal, and -y from asking before it overwrites a
    // file.
    QStringList args{"-nostdin", "-v", "error", "-y"};
    args += QProcess::splitCommand(QString::fromStdString(arguments));
    ffmpeg.start("ffmpeg", args);
    // A program that cannot start, or runs past 60 s, already fails at waitForFinished.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

const Media& media() {
    static std::unique_ptr<TempDir> dir;
    static Media set;
    if (dir)
        return set;
    dir = std::make_unique<TempDir>();
    set.clip = dir->file("clip.mkv");
    set.audioOnly = dir->file("tone.mka");
    set.broken = dir->file("broken.mp4");
    set.missing = dir->file("nothing-here.mp4");
    set.folder = dir->file("a folder.mp4");
    const bool made =
        runFfmpeg("-f lavfi -i testsrc=size=64x48:rate=25:duration=2 -f lavfi -i "
                  "sine=frequency=440:duration=2 -c:v mpeg4 -q:v 5 -c:a pcm_s16le -shortest " +
                  set.clip) &&
        runFfmpeg("-f lavfi -i sine=frequency=440:duration=2 -c:a pcm_s16le " + set.audioOnly);
    if (!made)
        throw std::runtime_error("ffmpeg could not make the test media");
    std::string garbage;
    // Repeatable bytes from 0 to 250: i = 0 gives 13, i = 1 gives 7932 % 251 = 151.
    for (int i = 0; i < 64 * 1024; ++i)
        garbage.push_back(char((i * 7919 + 13) % 251));
    writeBytes(set.broken, garbage);
    std::filesystem::create_directories(set.folder);
    return set;
}

} // namespace zuvo::test
