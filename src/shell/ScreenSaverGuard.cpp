#include "shell/ScreenSaverGuard.h"

#include "platform/ScreenSaver.h"
#include "playback/MediaPlayer.h"
#include "playback/ScreenHolder.h"

namespace zuvo {

ScreenSaverGuard::ScreenSaverGuard(ScreenHolder& screens, ScreenSaver& screenSaver, QObject* parent)
    : QObject(parent), m_screens(screens), m_screenSaver(screenSaver) {
    connect(&m_screens, &ScreenHolder::PlayerCreated, this, &ScreenSaverGuard::watch);
    connect(&m_screens, &ScreenHolder::Unloaded, this, &ScreenSaverGuard::update);
    if (m_screens.Loaded())
        watch(&m_screens.Player());
}

void ScreenSaverGuard::watch(MediaPlayer* player) {
    connect(player, &MediaPlayer::PlayStateChange, this, &ScreenSaverGuard::update);
    connect(player, &MediaPlayer::VideoSizeChanged, this, &ScreenSaverGuard::update);
    update();
}

void ScreenSaverGuard::update() {
    const MediaPlayer* player = m_screens.Loaded() ? &m_screens.Player() : nullptr;
    m_screenSaver.hold(player && player->PlayState() == MediaPlayer::Playing &&
                       !player->VideoSize().isEmpty());
}

} // namespace zuvo
