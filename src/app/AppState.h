#pragma once

#include "app/AppPaths.h"
#include "playlist/colFiles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zuvo {

// Zuvo's program-wide state, owned by the application and handed to each
// part that needs it.
class AppState {
public:
    explicit AppState(AppPaths paths) : m_paths(std::move(paths)) {}

    // The one playlist: created on first use, released by QuitApp.
    colFiles& files() {
        if (!m_files)
            m_files = std::make_unique<colFiles>();
        return *m_files;
    }
    bool hasFiles() const { return m_files != nullptr; }
    const colFiles* filesIfAny() const { return m_files.get(); }
    void releaseFiles() { m_files.reset(); }

    const AppPaths& paths() const { return m_paths; }

    std::string sListFolder;   // folder of list files, no trailing "/"
    std::string sLastList;     // name of the current list file, no folder
    std::string sNewFolder;    // folder last chosen in the save dialog, kept for the run
    intptr_t hPrevWndProc = 0; // non-zero while the video window's filter is installed
    bool bOpening = false;     // true only while the auto-advance opens a file

private:
    AppPaths m_paths;
    std::unique_ptr<colFiles> m_files;
};

} // namespace zuvo
