/*
 * Turns player signals into one yes or no for the screen saver. Each signal leads to update, which
 * works the answer out afresh from the current state, so no state is kept here and the order of
 * signals does not matter.
 */
#include "shell/ScreenSaverGuard.h"

#include "platform/ScreenSaver.h"
#include "playback/MediaPlayer.h"
#include "playback/ScreenHolder.h"

namespace zuvo {

ScreenSaverGuard::ScreenSaverGuard(ScreenHolder& screens, ScreenSaver& screenSaver, QObject* parent)
    : QObject(parent), m_screens(screens), m_screenSaver(screenSaver) {
    connect(&m_screens, &ScreenHolder::playerCreated, this, &ScreenSaverGuard::watch);
    connect(&m_screens, &ScreenHolder::unloaded, this, &ScreenSaverGuard::update);
    // A player made before this guard is not announced by the connection above.
    if (m_screens.loaded())
        watch(&m_screens.player());
}

void ScreenSaverGuard::watch(MediaPlayer* player) {
    connect(player, &MediaPlayer::PlayStateChange, this, &ScreenSaverGuard::update);
    connect(player, &MediaPlayer::videoSizeChanged, this, &ScreenSaverGuard::update);
    update();
}

void ScreenSaverGuard::update() {
    const MediaPlayer* player = m_screens.loaded() ? &m_screens.player() : nullptr;
    m_screenSaver.hold(player && player->PlayState() == MediaPlayer::Playing &&
                       !player->videoSize().isEmpty());
}

} // namespace zuvo
