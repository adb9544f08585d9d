#pragma once

#include <QString>
#include <QVector>

namespace zuvo {

class AppState;

// The rows ShowData makes for the playlist, made ahead of the panel on the
// thread that read the list: a long list's texts are made while the toolkit
// starts, spread over the cores. The panel's first ShowData takes them when
// they match (frmControl::setRowsAhead).
struct RowsAhead {
    QVector<QString> rows;
    bool showExtension = false; // the extension option they were made for

    // The rows from the path text for the playlist as it is now, with the
    // extension option the settings hold, which the load handler reads.
    static RowsAhead make(const AppState& state);
};

class colFiles;

// ShowData's rows for the entries from position first on, spread over the
// cores for a long list.
QVector<QString> rowsFromPaths(const colFiles& files, size_t first, bool showExtension);

} // namespace zuvo
