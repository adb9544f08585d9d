#pragma once

#include <QObject>

namespace zuvo {

class MediaPlayer;
class ScreenHolder;
class ScreenSaver;

// Keeps the screen saver off while a video plays: a medium with a picture
// in the play state 2. Audio alone, a held medium, a stop and the end of
// the list release it.
class ScreenSaverGuard : public QObject {
    Q_OBJECT
public:
    ScreenSaverGuard(ScreenHolder& screens, ScreenSaver& screenSaver, QObject* parent = nullptr);

private:
    void watch(MediaPlayer* player);
    void update();

    ScreenHolder& m_screens;
    ScreenSaver& m_screenSaver;
};

} // namespace zuvo
