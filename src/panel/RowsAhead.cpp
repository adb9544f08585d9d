#include "panel/RowsAhead.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "panel/PlaylistModel.h"
#include "panel/core/DisplayName.h"
#include "platform/posix/ParallelRuns.h"

#include <string>
#include <vector>

namespace zuvo {

namespace {

// Below this many rows a thread would cost more than it saves.
constexpr size_t kRowsPerThread = 4096;

} // namespace

RowsAhead RowsAhead::make(const AppState& state) {
    RowsAhead ahead;
    ahead.showExtension = readOptions(state).ShowExtension;
    const colFiles* files = state.filesIfAny();
    if (!files)
        return ahead;
    std::vector<const std::string*> paths;
    paths.reserve(static_cast<size_t>(files->Count()));
    for (const clsFile& entry : *files)
        paths.push_back(&entry.sFile);
    ahead.rows.resize(static_cast<qsizetype>(paths.size()));
    // Each thread writes its own rows; the vector is not shared as it grows.
    QString* rows = ahead.rows.data();
    const bool showExtension = ahead.showExtension;
    parallelRuns(paths.size(), kRowsPerThread, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            rows[i] = PlaylistModel::rowText(displayNameFromPath(*paths[i], showExtension));
    });
    return ahead;
}

} // namespace zuvo
