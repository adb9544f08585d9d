#pragma once

namespace zuvo {

// libmpv is loaded when the player first needs it, not when the program
// starts: linking it outright makes every start resolve its ~200 libraries
// (about 85 ms and 50 MB here) even when nothing is played. The client API
// functions Zuvo calls are defined in MpvLibrary.cpp and forward to the
// loaded library; before it could be loaded they fail as mpv does without
// memory (mpv_create answers NULL, the others an error).

// Loads libmpv once; false when it cannot be loaded.
bool loadMpvLibrary();
// True once libmpv is loaded in this process.
bool mpvLibraryLoaded();

} // namespace zuvo
