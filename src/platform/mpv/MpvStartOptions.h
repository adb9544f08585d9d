#pragma once

#include "platform/mpv/MpvNames.h"

#include <utility>

namespace zuvo::mpvnames {

// What Zuvo chooses for every core before it starts: no user configuration,
// scripts, bindings, on-screen controls or terminal output. The outputs, and
// the window mpv draws into, are chosen per engine. Options that a libmpv
// does not know are skipped.
inline constexpr std::pair<const char*, const char*> kStartOptions[] = {
    {kConfig, kNo},
    {kLoadScripts, kNo},
    {kOsc, kNo},
    {kYtdl, kNo},
    {kLoadStats, kNo},
    {kLoadConsole, kNo},
    {kLoadAutoProfiles, kNo},
    {kInputDefaultBindings, kNo},
    {kInputVoKeyboard, kNo},
    {kInputCursor, kNo},
    {kCursorAutohide, kNo},
    {kTerminal, kNo},
    {kOsdLevel, "0"},
    {kAudioFallbackToNull, kYes},
    // What the sound server and the desktop's mixer show of the stream:
    // Zuvo, and the medium's title rather than mpv's name.
    {kAudioClientName, "Zuvo"},
    {kTitle, "${media-title}"},
    {kKeepOpen, kNo},
    {kResumePlayback, kNo},
    {kSavePositionOnQuit, kNo},
    {kIdle, kYes},
    // One load is one medium: a playlist file ends as an unknown format
    // instead of putting its entries in mpv's own playlist and playing
    // them behind the player's back. mpvformat::check counts on it.
    {kAccessReferences, kNo},
    // No probing of hardware decoders' GL interop (no GPU is assumed).
    {kHwdecInterop, kNo},
};

} // namespace zuvo::mpvnames
