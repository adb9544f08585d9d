#pragma once

#include <QListView>

namespace zuvo {

// The playlist's list view: a single-selection list box in which the user
// can move the selection but never clear it. The toolkit's own single
// selection lets Ctrl+click and Ctrl+Space deselect the selected row, which
// would leave the transport and the editing commands without their row.
class PlaylistView : public QListView {
    Q_OBJECT
public:
    explicit PlaylistView(QWidget* parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

} // namespace zuvo
