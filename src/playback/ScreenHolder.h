#pragma once

#include "playback/MediaPlayer.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zuvo {

class AppState;
class PanelPort;
class frmScreen;

// Owns the video window. The window comes into being, with a fresh player
// and its Load run, the first time it is asked for, and again after each
// unload: a re-created window always brings a new player.
class ScreenHolder : public QObject {
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>()>;

    ScreenHolder(AppState& state, PanelPort& panel, PlayerFactory factory);
    ~ScreenHolder() override;

    // The window, created hidden on first use.
    frmScreen& get();
    bool loaded() const { return m_screen != nullptr; }
    // Runs the window's unload steps and destroys it with its player. Safe to
    // call from inside one of the player's own events.
    void Unload();
    MediaPlayer& player();
    // QuitApp's first step: takes the window's filter off the application.
    void restoreWndProc();

signals:
    // A new window with a new player exists (its Load has run).
    void playerCreated(MediaPlayer* player);
    // The window and its player were unloaded (they go from the event loop;
    // loaded() is false already).
    void unloaded();

private:
    AppState& m_state;
    PanelPort& m_panel;
    PlayerFactory m_factory;
    std::unique_ptr<frmScreen> m_screen;
};

} // namespace zuvo
