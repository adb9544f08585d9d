#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVector>

#include <string>

namespace zuvo {

// The rows of the playlist view: one text per playlist entry, in playlist
// order. The texts travel with their entries; they are only computed when
// rows are added. Edits announce only the rows they touch, so a long list is
// never rebuilt for a single move.
class PlaylistModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Rows past this one cannot be selected: positions are 16-bit.
    static constexpr int LastSelectableRow = 32766;

    using QAbstractListModel::QAbstractListModel;

    // The row text of a display name. Bytes that are not UTF-8 show as
    // replacement marks; the entry keeps them.
    static QString rowText(const std::string& name);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QString& text(int row) const { return m_rows[row]; }
    int count() const { return static_cast<int>(m_rows.size()); }

    // Replaces every row.
    void setRows(QVector<QString> rows);
    void clear();
    void append(const QVector<QString>& rows);
    void remove(int row);
    // Exchanges the texts of two rows.
    void swap(int a, int b);
    // The text of row `row` goes to row 0, the rows above it move one down.
    void rotateToTop(int row);
    // The text of row `row` goes to the last row, the rows below it move one up.
    void rotateToBottom(int row);
    // Exchanges texts without announcing it; announce the range afterwards.
    void swapQuietly(int a, int b) { m_rows[a].swap(m_rows[b]); }
    void announce(int first, int last);

private:
    QVector<QString> m_rows;
};

} // namespace zuvo
