#pragma once

#include "app/CommandLine.h"
#include "app/Options.h"

#include <functional>
#include <string>
#include <vector>

namespace zuvo {

class AppState;

// A list file, as the command line tells one: its last three letters are
// "ZVL" in any case.
bool isListFileArgument(const std::string& arg);

// Start-up: settles the list folder, then restores the last list (no
// arguments), loads a list file named first (its last three letters are
// "ZVL" in any case), or takes the arguments as media files; then shows the
// control panel through showPanel.
void Main(AppState& state, const std::vector<std::string>& args,
          const std::function<void()>& showPanel);
// Main for a parsed command line (options taken out). With --enqueue (and no running instance to
// take the entries) the last list is restored and the entries are appended.
void mainWithOptions(AppState& state, const CommandLine& line,
                     const std::function<void()>& showPanel);

// What QuitApp needs from the windows.
struct QuitHooks {
    std::function<void()> restoreWndProc; // undo the video window's filter
    std::function<Options()> options;     // the panel's six check marks
    std::function<void()> endProcess;     // ends at once; no window closes
};

// QuitApp's two saves: the list under the current name, then the settings.
void saveListAndSettings(AppState& state, const Options& options);

// The one orderly exit, in fixed order: undo the video window's filter,
// save the list, write the settings, release the playlist, end the process.
void QuitApp(AppState& state, const QuitHooks& hooks);

} // namespace zuvo
