#pragma once

#include "app/AppPaths.h"
#include "playlist/colFiles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zuvo {

class ListTail;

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

    // A long list restored at start shows its first entries at once: while
    // listHead is not 0, the next LoadList takes only the entries of the
    // first lines, at least listHead of them, and leaves the other lines to
    // listTail, tested on threads of their own meanwhile. finishListTail
    // adds their entries; nothing else may look at the playlist before.
    size_t listHead = 0;
    std::shared_ptr<ListTail> listTail;

private:
    AppPaths m_paths;
    std::unique_ptr<colFiles> m_files;
};

} // namespace zuvo
