#pragma once

#include "app/AppState.h"
#include "panel/PlaylistModel.h"
#include "panel/frmControl.h"
#include "shell/core/AssociationCheckAhead.h"
#include "shell/core/mdlRegist.h"
#include "support/AppFixture.h"
#include "support/FakeClassStore.h"
#include "support/qt/FakeFolderBrowser.h"
#include "support/qt/FakeMediaPlayer.h"
#include "support/qt/FakeMessageBox.h"
#include "support/qt/FakeShellOpener.h"
#include "support/qt/FakeSoundDevice.h"
#include "ui/Twips.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zuvo::test {

// A control of the panel (or a menu item) by its object name.
template <typename T = QWidget> T* control(const frmControl& panel, const char* name) {
    T* found = panel.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("the panel has no ") + name);
    return found;
}

// True while a menu of that name is open; a menu is made the first time
// it opens, so one never opened is not open either.
inline bool menuOpen(const frmControl& panel, const char* name) {
    const QMenu* menu = panel.findChild<QMenu*>(QString::fromLatin1(name));
    return menu && menu->isVisible();
}

// The bars' values in twips, as their labels hold them.
inline float positionWidth(const frmControl& panel) {
    return Twips::fromPixels(control(panel, "lblPosition")->width());
}
inline float volumeTop(const frmControl& panel) {
    return Twips::fromPixels(control(panel, "lblVolume")->y());
}

// A control panel on the offscreen platform with every service doubled: the
// sound device, the message box, the folder browser, the opener, the class
// store (registered to this program unless a test says otherwise) and a
// scripted player for each video window the panel makes.
class PanelFixture : public AppFixture {
protected:
    PanelFixture() {
        registerListFiles(classes, paths().exePath);
        classes.writes.clear();
    }
    ~PanelFixture() override { panel.reset(); }

    // Builds the panel; load() then runs its load handler.
    frmControl& make() {
        PanelServices services{sound,
                               messages,
                               folders,
                               opener,
                               classes,
                               [this] {
                                   auto p = std::make_unique<FakeMediaPlayer>();
                                   players.push_back(p.get());
                                   if (onPlayerMade)
                                       onPlayerMade(*p);
                                   return p;
                               },
                               [this] { ++exits; },
                               associationAhead.get()};
        panel = std::make_unique<frmControl>(*state, std::move(services));
        return *panel;
    }
    frmControl& load() {
        if (!panel)
            make();
        panel->Load();
        return *panel;
    }
    // A panel loaded with the given entries in the playlist.
    frmControl& loadWith(const std::vector<std::string>& paths) {
        for (const std::string& p : paths)
            state->files().Add(p, -1);
        return load();
    }
    FakeMediaPlayer& player() { return *players.back(); }

    // The player calls of the panel's own options (the video window's load
    // writes others).
    std::vector<std::string> optionCalls() {
        std::vector<std::string> out;
        for (const std::string& c : player().calls())
            if (c.rfind("ShowTracker=", 0) == 0 || c.rfind("Mute=", 0) == 0 ||
                c.rfind("CurrentPosition=", 0) == 0)
                out.push_back(c);
        return out;
    }

    std::vector<QString> rowTexts() const {
        std::vector<QString> out;
        for (int i = 0; i < panel->ListCount(); ++i)
            out.push_back(panel->ListText(i));
        return out;
    }
    void writeIni(const std::string& text) { writeBytes(paths().iniPath, text); }

    FakeSoundDevice sound{0xFF00FF00u};
    FakeMessageBox messages;
    FakeFolderBrowser folders;
    FakeShellOpener opener;
    FakeClassStore classes;
    // The load handler's association step, made ahead on classes where a
    // test makes one.
    std::unique_ptr<AssociationCheckAhead> associationAhead;
    std::vector<FakeMediaPlayer*> players;
    std::function<void(FakeMediaPlayer&)> onPlayerMade;
    int exits = 0;
    std::unique_ptr<frmControl> panel;
};

} // namespace zuvo::test
