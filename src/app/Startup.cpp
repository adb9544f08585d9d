/*
 * Fills the playlist at start from the last list, a list file or the given entries, then shows the
 * panel; on quitting it saves list and settings. Main sets sListFolder before LoadList, which
 * builds its path from it.
 */
#include "app/Startup.h"

#include "app/AppState.h"
#include "app/ListFiles.h"
#include "app/Settings.h"
#include "platform/posix/FileSystem.h"

namespace zuvo {

bool isListFileArgument(const std::string& arg) {
    if (arg.size() < 3)
        return false;
    // No dot is needed: "a.zvl" and "azvl" both pass.
    std::string tail = arg.substr(arg.size() - 3);
    for (char& c : tail)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return tail == "ZVL";
}

void Main(AppState& state, const std::vector<std::string>& args,
          const std::function<void()>& showPanel) {
    state.sListFolder = ReadIniValue(state, "ListFolder");
    if (state.sListFolder == "0")
        state.sListFolder = state.paths().appFolder + "/Lists";

    if (args.empty()) {
        state.sLastList = ReadIniValue(state, "LastList");
        // An empty name makes LoadList fill in its default, here straight into sLastList.
        if (state.sLastList == "0")
            state.sLastList.clear();
        LoadList(state, state.sLastList);
    } else if (isListFileArgument(args.front())) {
        // Made absolute first, so that the folder kept in the state does not depend on the working
        // directory.
        const std::string path = fs::GetAbsolutePathName(args.front());
        state.sListFolder = fs::folderOf(path);
        // A list in the root folder: its folder is the root itself.
        if (state.sListFolder.empty())
            state.sListFolder = "/";
        std::string name = fs::nameOf(path);
        LoadList(state, name);
    } else {
        state.files().TakeCmdLine(args);
    }

    if (showPanel)
        showPanel();
}

void mainWithOptions(AppState& state, const CommandLine& line,
                     const std::function<void()>& showPanel) {
    if (!line.enqueue || line.entries.empty()) {
        Main(state, line.entries, showPanel);
        return;
    }
    // Loads the last list with the panel held back until the entries are handed over.
    Main(state, std::vector<std::string>{}, nullptr);
    state.files().TakeCmdLine(line.entries);
    if (showPanel)
        showPanel();
}

void saveListAndSettings(AppState& state, const Options& options) {
    // Must come before SaveSettings, as it may fill in an empty sLastList or sListFolder, which
    // are then stored.
    SaveList(state, state.sLastList);
    SaveSettings(state, options);
}

void QuitApp(AppState& state, const QuitHooks& hooks) {
    if (state.hPrevWndProc != 0 && hooks.restoreWndProc)
        hooks.restoreWndProc();
    SaveList(state, state.sLastList);
    SaveSettings(state, hooks.options ? hooks.options() : Options{});
    // Only after SaveList, which writes from these entries.
    state.releaseFiles();
    if (hooks.endProcess)
        hooks.endProcess();
}

} // namespace zuvo
