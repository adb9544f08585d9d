/*
 * Holds the row texts in one vector and pairs each announced change with the signals Qt's views
 * need. Replacing, inserting and removing sit between begin and end calls, with the vector changed
 * in between. Exchanges and rotations keep the row count, so they report changed text only. Row
 * numbers are not checked in the editing methods, so callers must pass existing ones.
 */
#include "panel/PlaylistModel.h"

#include <algorithm>

namespace zuvo {

QString PlaylistModel::rowText(const std::string& name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

int PlaylistModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children: a valid parent must give 0, or Qt would see a tree.
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return {};
    return m_rows[index.row()];
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() > LastSelectableRow)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void PlaylistModel::setRows(QVector<QString> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PlaylistModel::clear() {
    setRows({});
}

void PlaylistModel::append(const QVector<QString>& rows) {
    if (rows.isEmpty())
        return;
    // Qt wants the last new row inclusive: 3 texts added to 5 rows announce 5 to 7.
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
}

void PlaylistModel::remove(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void PlaylistModel::swap(int a, int b) {
    if (a == b)
        return;
    m_rows[a].swap(m_rows[b]);
    emit dataChanged(index(a), index(a), {Qt::DisplayRole});
    emit dataChanged(index(b), index(b), {Qt::DisplayRole});
}

void PlaylistModel::rotateToTop(int row) {
    // With row 2, A B C D becomes C A B D, so just rows 0 to 2 changed.
    std::rotate(m_rows.begin(), m_rows.begin() + row, m_rows.begin() + row + 1);
    announce(0, row);
}

void PlaylistModel::rotateToBottom(int row) {
    std::rotate(m_rows.begin() + row, m_rows.begin() + row + 1, m_rows.end());
    announce(row, count() - 1);
}

void PlaylistModel::announce(int first, int last) {
    // An empty range, such as 0 to -1, emits nothing.
    if (first <= last)
        emit dataChanged(index(first), index(last), {Qt::DisplayRole});
}

} // namespace zuvo
