#pragma once

#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>

class QItemSelectionModel;
class QModelIndex;
class QUrl;

namespace zuvo {

class AppState;
class PlaylistModel;

// The playlist's editing commands: delete, move up and down, move to the top
// or the bottom, shuffle, clear all, the list's editing keys and the drop of
// files. Each changes the playlist first and the rows only when the playlist
// took the change, so row i always shows entry i. They need the playlist, the
// rows and the list's selection, not the window.
class PlaylistEditor : public QObject {
    Q_OBJECT
public:
    // Drops add files only while the list holds at most this many rows.
    static constexpr int DropRowLimit = 1000;
    enum class End { Top, Bottom };

    PlaylistEditor(AppState& state, PlaylistModel& rows, QItemSelectionModel& selection,
                   QObject* parent = nullptr);

    // The selected row (the list's ListIndex), -1 for none.
    int16_t selectedRow() const;
    // Selects a row; a row out of range selects none.
    void select(int16_t row);
    // Rows past the 16-bit range of a position cannot be selected.
    bool selectable(int row) const;
    int lastSelectableRow() const;

    // "×": removes the selected row, the first one when none is selected.
    void deleteRow();
    // The list menu's delete: as "×", only while a row is selected.
    void deleteSelected();
    // "△" and "▽": exchanges the selected entry with the one above or below.
    void moveUp();
    void moveDown();
    // Moves the selected entry to the first or the last row; the selection
    // keeps its row number.
    void moveToEnd(End end);
    void shuffle();
    void clearAll();
    // The list's editing keys (Ctrl+Up, Ctrl+Down, Ctrl+Home, Ctrl+End,
    // Delete); true when the key was one of them. The step the list box takes
    // for the bare key after the handler is taken here too, so the moved
    // entry ends selected.
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    // Appends the local files among urls, a playlist file standing for its
    // entries, while the list holds at most DropRowLimit rows.
    void drop(const QList<QUrl>& urls, bool showExtension);

    // The seed of the shuffle's generator; the clock unless a test sets one.
    void setShuffleSeedSource(std::function<uint32_t()> source);

signals:
    // A row was selected, for the view to bring it into sight.
    void selected(const QModelIndex& at);

private:
    void moveBy(int delta);

    AppState& m_state;
    PlaylistModel& m_rows;
    QItemSelectionModel& m_selection;
    std::function<uint32_t()> m_seedSource;
};

} // namespace zuvo
