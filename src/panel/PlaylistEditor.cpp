#include "panel/PlaylistEditor.h"

#include "app/AppState.h"
#include "panel/PlaylistModel.h"
#include "panel/core/DisplayName.h"
#include "playlist/PlaylistFiles.h"

#include <QItemSelectionModel>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace zuvo {

namespace {

// The path bytes of a local file URL, exactly as the URL encodes them; false
// for any other URL.
bool localPath(const QUrl& url, std::string& path) {
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return false;
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return false;
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    path = QByteArray::fromPercentEncoding(encoded).toStdString();
    return !path.empty();
}

uint32_t clockSeed() {
    return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

PlaylistEditor::PlaylistEditor(AppState& state, PlaylistModel& rows, QItemSelectionModel& selection,
                               QObject* parent)
    : QObject(parent), m_state(state), m_rows(rows), m_selection(selection),
      m_seedSource(clockSeed) {}

void PlaylistEditor::setShuffleSeedSource(std::function<uint32_t()> source) {
    m_seedSource = source ? std::move(source) : std::function<uint32_t()>(clockSeed);
}

int16_t PlaylistEditor::selectedRow() const {
    const QModelIndex current = m_selection.currentIndex();
    if (!current.isValid() || !m_selection.isSelected(current))
        return -1;
    return static_cast<int16_t>(current.row());
}

void PlaylistEditor::select(int16_t row) {
    if (row < 0 || row >= m_rows.count()) {
        m_selection.clearSelection();
        m_selection.setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        return;
    }
    const QModelIndex at = m_rows.index(row);
    m_selection.setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    emit selected(at);
}

bool PlaylistEditor::selectable(int row) const {
    return row >= 0 && row < m_rows.count() && row <= PlaylistModel::LastSelectableRow;
}

int PlaylistEditor::lastSelectableRow() const {
    return std::min(m_rows.count() - 1, int(PlaylistModel::LastSelectableRow));
}

void PlaylistEditor::deleteRow() {
    if (m_rows.count() == 0)
        return;
    if (selectedRow() < 0)
        select(0);
    const int s = selectedRow();
    if (s < 0 || !m_state.files().Remove(static_cast<int16_t>(s)))
        return;
    m_rows.remove(s);
    const int remaining = m_rows.count();
    if (remaining == 0)
        select(-1);
    else
        select(static_cast<int16_t>(s < remaining ? s : remaining - 1));
}

void PlaylistEditor::deleteSelected() {
    const int i = selectedRow();
    if (i >= 0 && i < m_rows.count())
        deleteRow();
}

void PlaylistEditor::moveUp() {
    moveBy(-1);
}

void PlaylistEditor::moveDown() {
    moveBy(+1);
}

// Exchanges the selected entry with its neighbour delta rows away, when both
// are on the list, and selects the neighbour's row.
void PlaylistEditor::moveBy(int delta) {
    const int i = selectedRow();
    const int j = i + delta;
    if (i < 0 || i >= m_rows.count() || j < 0 || j >= m_rows.count())
        return;
    if (!m_state.files().SwapItem(static_cast<int16_t>(i), static_cast<int16_t>(j)))
        return;
    m_rows.swap(i, j);
    select(static_cast<int16_t>(j));
}

void PlaylistEditor::moveToEnd(End end) {
    const int i = selectedRow();
    if (m_rows.count() == 0 || i < 0)
        return;
    colFiles& files = m_state.files();
    const clsFile* entry = files.Item(static_cast<int16_t>(i));
    if (!entry)
        return;
    const std::string path = entry->sFile;
    files.Remove(static_cast<int16_t>(i));
    // A position names an existing entry: on the list the one entry left
    // empty, putting it back first means appending it.
    if (end == End::Bottom || !files.Add(path, 0))
        files.Add(path, -1);
    if (end == End::Top)
        m_rows.rotateToTop(i);
    else
        m_rows.rotateToBottom(i);
    select(static_cast<int16_t>(i));
}

void PlaylistEditor::shuffle() {
    std::mt19937 random(m_seedSource());
    // Only rows a 16-bit position reaches take part.
    const int n = std::min(m_rows.count(), int(PlaylistModel::LastSelectableRow) + 1);
    if (n == 0)
        return;
    const int selected = selectedRow();
    colFiles& files = m_state.files();
    for (int i = 0; i < n; ++i) {
        // r uniform in [0, 1) in single precision; j never reaches n - 1.
        const float r = static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
        const int j = static_cast<int>(std::floor(double(n - 1) * double(r)));
        m_rows.swapQuietly(i, j);
        files.SwapItem(static_cast<int16_t>(j), static_cast<int16_t>(i));
    }
    m_rows.announce(0, n - 1);
    select(static_cast<int16_t>(selected));
}

void PlaylistEditor::clearAll() {
    m_state.files().Clear();
    m_rows.clear();
}

bool PlaylistEditor::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (selectedRow() < 0) {
        // With nothing selected the list's own keys start from its first row,
        // not from the row that merely carries the focus mark.
        m_selection.setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return false;
    }
    if (key == Qt::Key_Delete) {
        deleteRow();
        return true;
    }
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    // The list's own step for the bare key follows each command, as the list
    // box would take it after the handler.
    auto step = [this](int delta) {
        const int next = selectedRow() + delta;
        if (selectable(next))
            select(static_cast<int16_t>(next));
    };
    switch (key) {
    case Qt::Key_Up:
        moveUp();
        if (selectedRow() != m_rows.count() - 1)
            step(+1);
        step(-1);
        return true;
    case Qt::Key_Down:
        moveDown();
        if (selectedRow() != 0)
            step(-1);
        step(+1);
        return true;
    case Qt::Key_Home:
        moveToEnd(End::Top);
        select(0);
        return true;
    case Qt::Key_End:
        moveToEnd(End::Bottom);
        select(static_cast<int16_t>(lastSelectableRow()));
        return true;
    default:
        return false;
    }
}

void PlaylistEditor::drop(const QList<QUrl>& urls, bool showExtension) {
    QVector<QString> added;
    colFiles& files = m_state.files();
    for (const QUrl& url : urls) {
        std::string path;
        if (!localPath(url, path))
            continue;
        auto full = [&] { return m_rows.count() + added.size() > DropRowLimit; };
        if (full())
            break;
        // A playlist file stands for its entries; the limit counts each one.
        for (const std::string& entry : expandPlaylistFiles({path})) {
            if (full())
                break;
            files.Add(entry, -1);
            added.push_back(
                PlaylistModel::rowText(displayNameFromFileSystem(entry, showExtension)));
        }
    }
    m_rows.append(added);
}

} // namespace zuvo
