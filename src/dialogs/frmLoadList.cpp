#include "dialogs/frmLoadList.h"

#include "app/AppState.h"
#include "app/ListFiles.h"
#include "dialogs/FileErrorText.h"
#include "platform/MessageBox.h"
#include "platform/posix/FileSystem.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <strings.h>
#include <vector>

namespace zuvo {

namespace {

const char* const kTitle = "Zuvo";
constexpr int kMarginTwips = 30;

QPointer<frmLoadList>& openDialog() {
    static QPointer<frmLoadList> dialog;
    return dialog;
}

bool isListName(const std::string& name) {
    return name.size() >= 4 && name[0] != '.' &&
           ::strcasecmp(name.c_str() + name.size() - 4, ".zvl") == 0;
}

// The names of the ordinary, non-hidden list files of folder, in name order
// without regard to letter case. An unreadable folder gives what was read.
std::vector<std::string> listFiles(const std::string& folder) {
    std::vector<std::string> names = fs::regularFilesIn(folder);
    std::erase_if(names, [](const std::string& name) { return !isListName(name); });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = ::strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

frmLoadList::frmLoadList(AppState& state, MessageBox& box, std::function<void()> showData,
                         QWidget* owner)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state), m_box(box), m_showData(std::move(showData)), m_owner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("リスト読込"));
    setFont(zuvoFont(9, false));
    resize(Twips::length(3660), Twips::length(3195));
    m_lstFile = new QListWidget(this);
    m_lstFile->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstFile->setSortingEnabled(false);
    m_lstFile->installEventFilter(this);
    m_lstFile->viewport()->installEventFilter(this);
    Form_Load();
}

void frmLoadList::showFor(AppState& state, MessageBox& box, std::function<void()> showData,
                          QWidget* owner) {
    QPointer<frmLoadList>& dialog = openDialog();
    if (dialog && !dialog->isHidden()) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    dialog = new frmLoadList(state, box, std::move(showData), owner);
    dialog->show();
}

frmLoadList* frmLoadList::current() {
    frmLoadList* dialog = openDialog();
    return dialog && !dialog->isHidden() ? dialog : nullptr;
}

frmLoadList::TwipRect frmLoadList::placement(const TwipRect& owner) {
    return {owner.left + owner.width, owner.top, owner.width, owner.height};
}

void frmLoadList::Form_Load() {
    place();
    ShowFiles();
}

// Right of the owner's outer frame, with the owner's outer size. The frame
// this window gets is known only once it is shown, so this runs again then.
void frmLoadList::place() {
    if (!m_owner)
        return;
    const QRect outer = m_owner->frameGeometry();
    auto twips = [](int pixels) { return double(Twips::fromPixels(pixels)); };
    const TwipRect at = placement(
        {twips(outer.x()), twips(outer.y()), twips(outer.width()), twips(outer.height())});
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    const QRect outerAt = Twips::rect(at.left, at.top, at.width, at.height);
    const int width = outerAt.width() - frame.left() - frame.right();
    const int height = outerAt.height() - frame.top() - frame.bottom();
    setFixedSize(std::max(width, 1), std::max(height, 1));
    move(outerAt.topLeft());
}

void frmLoadList::ShowFiles() {
    // Each row keeps the name's own bytes for loading and deleting.
    for (const std::string& name : listFiles(m_state.sListFolder)) {
        auto* row = new QListWidgetItem(QFile::decodeName(name.c_str()), m_lstFile);
        row->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    m_lstFile->setCurrentRow(-1);
    m_lstFile->clearSelection();
}

void frmLoadList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitToFrame();
    const int margin = Twips::length(kMarginTwips);
    m_lstFile->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin);
}

void frmLoadList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window manager adds the frame some time after mapping: the outer
    // size is fitted again when the frame shows up, within a short while.
    m_awaitingFrame = true;
    QTimer::singleShot(0, this, [this] { place(); });
    QTimer::singleShot(2000, this, [this] { m_awaitingFrame = false; });
}

void frmLoadList::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    fitToFrame();
}

// Once the window manager's frame is known, the outer size is fitted to it,
// once; later moves are the user's.
void frmLoadList::fitToFrame() {
    if (!m_awaitingFrame || frameGeometry() == geometry())
        return;
    m_awaitingFrame = false;
    place();
}

void frmLoadList::lstFile_DblClick() {
    QListWidgetItem* item = m_lstFile->currentItem();
    const bool selected = item && item->isSelected();
    std::string name =
        selected ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
    LoadList(m_state, name);
    if (m_showData)
        m_showData();
    close();
}

void frmLoadList::lstFile_KeyDown(int key) {
    const int row = m_lstFile->currentRow();
    if (m_lstFile->count() == 0 || row < 0 || !m_lstFile->item(row)->isSelected())
        return;
    if (key != Qt::Key_Delete)
        return;
    const QString name = m_lstFile->item(row)->text();
    const MessageBox::Answer answer =
        m_box.show(this, name + QStringLiteral("を削除します。"), QString::fromLatin1(kTitle),
                   MessageBox::Buttons::OkCancel);
    takeFocusBack();
    if (answer != MessageBox::Answer::Ok)
        return;
    const std::string path = m_state.sListFolder + "/" +
                             m_lstFile->item(row)->data(Qt::UserRole).toByteArray().toStdString();
    if (!fs::removeFile(path)) {
        const int error = errno;
        m_box.show(this,
                   QStringLiteral("%1を削除できませんでした。\n%2").arg(name, fileErrorText(error)),
                   QString::fromLatin1(kTitle));
        takeFocusBack();
        return;
    }
    delete m_lstFile->takeItem(row);
    m_lstFile->setCurrentRow(-1);
    m_lstFile->clearSelection();
}

// A closed message box leaves the keyboard to whichever window the window
// manager picks, often the panel, where the next Delete would remove a
// playlist entry; the dialog takes it back.
void frmLoadList::takeFocusBack() {
    raise();
    activateWindow();
    m_lstFile->setFocus(Qt::OtherFocusReason);
}

bool frmLoadList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_lstFile->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lstFile_DblClick();
        return true;
    }
    if (watched == m_lstFile && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        lstFile_KeyDown(key);
        if (key == Qt::Key_Delete)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zuvo
