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

QVector<QString> rowsFromPaths(const colFiles& files, size_t first, bool showExtension) {
    std::vector<const std::string*> paths;
    size_t at = 0;
    for (const clsFile& entry : files)
        if (at++ >= first)
            paths.push_back(&entry.sFile);
    QVector<QString> out(static_cast<qsizetype>(paths.size()));
    // Each thread writes its own rows; the vector is not shared as it grows.
    QString* rows = out.data();
    parallelRuns(paths.size(), kRowsPerThread, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            rows[i] = PlaylistModel::rowText(displayNameFromPath(*paths[i], showExtension));
    });
    return out;
}

RowsAhead RowsAhead::make(const AppState& state) {
    RowsAhead ahead;
    ahead.showExtension = readOptions(state).ShowExtension;
    if (const colFiles* files = state.filesIfAny())
        ahead.rows = rowsFromPaths(*files, 0, ahead.showExtension);
    return ahead;
}

} // namespace zuvo
