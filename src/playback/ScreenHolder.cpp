#include "playback/ScreenHolder.h"

#include "app/AppState.h"
#include "playback/PanelPort.h"
#include "playback/frmScreen.h"

namespace zuvo {

ScreenHolder::ScreenHolder(AppState& state, PanelPort& panel, PlayerFactory factory)
    : m_state(state), m_panel(panel), m_factory(std::move(factory)) {}

ScreenHolder::~ScreenHolder() {
    if (m_screen)
        m_screen->restoreWndProc();
}

frmScreen& ScreenHolder::get() {
    if (!m_screen) {
        m_screen = std::make_unique<frmScreen>(m_state, m_panel, m_factory());
        connect(m_screen.get(), &frmScreen::closeRequested, this, &ScreenHolder::Unload);
        m_screen->Load();
        emit playerCreated(&m_screen->player());
    }
    return *m_screen;
}

MediaPlayer& ScreenHolder::player() {
    return get().player();
}

void ScreenHolder::Unload() {
    if (!m_screen)
        return;
    frmScreen* screen = m_screen.release();
    screen->Unload();
    // The old player says nothing more: its last events must not drive the
    // transport once the window is gone.
    screen->player().disconnect();
    screen->disconnect(this);
    screen->hide();
    screen->player().Stop();
    // Unload may run inside one of the player's own signals, so the window and
    // its player go once control is back in the event loop.
    screen->deleteLater();
    emit unloaded();
}

void ScreenHolder::restoreWndProc() {
    if (m_screen)
        m_screen->restoreWndProc();
}

} // namespace zuvo
