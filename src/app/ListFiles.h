#pragma once

#include <string>
#include <vector>

namespace zuvo {

class AppState;

// List files: one path per line, CR LF, in playlist order, in the list folder.

// Writes the playlist to sListFolder under name. An empty name becomes
// "default.zvl" in the caller's variable, and sLastList takes the name before
// any file step. Failures are silent. Entries whose path is empty, or holds
// CR, LF or NUL (which no line can carry), are left out. A list still being
// loaded (finishListTail) is complete before it is written.
void SaveList(AppState& state, std::string& name);
// SaveList for a save the user asked for: the same steps, and true only when
// the file was written. On failure error (when given) takes the errno value
// of the step that failed.
bool trySaveList(AppState& state, std::string& name, int* error = nullptr);
// Replaces the playlist by the entries of the list file name in sListFolder
// whose files exist, if that list file exists (a tail still pending is
// dropped with the old entries). An empty name becomes
// "default.zvl" in the caller's variable. Lines end at CR LF, LF or a lone
// CR; empty lines and lines longer than PATH_MAX (which no path can be) are
// passed over. A file that cannot be read to its end gives the lines read
// before.
void LoadList(AppState& state, std::string& name);
// Waits for the tests of the list's lines that LoadList left to
// state.listTail, and appends the entries of the files found, in their order.
// Nothing when no tail is pending.
void finishListTail(AppState& state);

// The bytes SaveList writes for the playlist.
std::string formatList(const AppState& state);

} // namespace zuvo
