#pragma once

#include "playback/ScreenHolder.h"

#include <functional>

namespace zuvo {

class AssociationCheckAhead;
class ClassStore;
class FolderBrowser;
class MessageBox;
class ShellOpener;
class SoundDevice;

// What the control panel is given by the program: the platform services it
// calls, how to make a player for the video window, and how the process ends.
struct PanelServices {
    SoundDevice& sound;
    MessageBox& messages;
    FolderBrowser& folders;
    ShellOpener& opener;
    ClassStore& classes;
    ScreenHolder::PlayerFactory playerFactory;
    // Ends the process at once, without closing any window.
    std::function<void()> endProcess;
    // The load handler's association step, made ahead on the classes; none:
    // the load handler makes it.
    AssociationCheckAhead* associationAhead = nullptr;
};

} // namespace zuvo
