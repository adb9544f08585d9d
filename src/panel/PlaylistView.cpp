#include "panel/PlaylistView.h"

namespace zuvo {

PlaylistView::PlaylistView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// A deselect or a toggle of a row by the user's hand selects that row
// instead, as a plain click or Space would.
QItemSelectionModel::SelectionFlags PlaylistView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    if (index.isValid() && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::ClearAndSelect | (flags & QItemSelectionModel::Current);
    return flags;
}

} // namespace zuvo
