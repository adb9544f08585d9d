#include "panel/frmControl.h"

#include "app/AppState.h"
#include "app/ListFiles.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "dialogs/frmFile.h"
#include "dialogs/frmLoadList.h"
#include "panel/BarFrame.h"
#include "panel/ClickLabel.h"
#include "panel/PanelAccessibility.h"
#include "panel/PanelArt.h"
#include "panel/PanelButton.h"
#include "panel/PanelLayout.h"
#include "panel/PlaylistEditor.h"
#include "panel/PlaylistModel.h"
#include "panel/PlaylistView.h"
#include "panel/PositionBar.h"
#include "panel/RowsAhead.h"
#include "panel/VolumeBar.h"
#include "panel/core/DisplayName.h"
#include "platform/SoundDevice.h"
#include "platform/posix/FileSystem.h"
#include "playback/Transport.h"
#include "playback/frmScreen.h"
#include "share/ZuvoShare.h"
#include "shell/FAbout.h"
#include "shell/Help.h"
#include "shell/Registration.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace zuvo {

namespace {

constexpr int kBorder = PanelLayout::Border;

} // namespace

frmControl::frmControl(AppState& state, PanelServices services)
    : QWidget(nullptr, Qt::Window), m_state(state), m_services(std::move(services)) {
    setWindowTitle(QStringLiteral("Zuvo"));
    // The client area at design; the load handler gives the outer size.
    resize(Twips::length(PanelLayout::ClientWidth) + 2 * kBorder,
           Twips::length(PanelLayout::ClientHeight) + 2 * kBorder);
    buildControls();
    buildMenus();
    namePanelControls(*this);

    m_screens = std::make_unique<ScreenHolder>(m_state, *this, m_services.playerFactory);
    m_transport = std::make_unique<Transport>(m_state, *this, *m_screens);
    m_position = new PositionBar(*m_picPosition, *m_screens, this);
    m_volume = new VolumeBar(*m_picVolumeFrm, m_services.sound, this);
    connect(m_volume, &VolumeBar::changed, this, &frmControl::volumeBarChanged);
    connect(m_cmdPlay, &QAbstractButton::clicked, m_transport.get(), &Transport::Play);
    connect(m_cmdForward, &QAbstractButton::clicked, m_transport.get(), &Transport::Next);
    connect(m_cmdReverse, &QAbstractButton::clicked, m_transport.get(), &Transport::Previous);
    connect(m_cmdShuffle, &QAbstractButton::clicked, m_transport.get(), &Transport::Stop);
    // Rows past the 16-bit range cannot be played, so a double click there
    // does nothing.
    connect(m_list1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (m_editor->selectable(at.row()))
            m_transport->ListDblClick();
    });
    // While a medium plays, the player keeps the entry that follows it ready;
    // any change of the rows or of the selection may name another one.
    Transport* transport = m_transport.get();
    auto requeue = [transport] { transport->requeue(); };
    connect(m_rows, &QAbstractItemModel::dataChanged, transport, requeue);
    connect(m_rows, &QAbstractItemModel::rowsInserted, transport, requeue);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, transport, requeue);
    connect(m_rows, &QAbstractItemModel::modelReset, transport, requeue);
    connect(m_list1->selectionModel(), &QItemSelectionModel::currentChanged, transport, requeue);

    // Without a mouse: F10 opens the option menu under its label, as it
    // opens a menu bar elsewhere, and Ctrl+Q quits as the close label does.
    auto* options = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(options, &QShortcut::activated, this, [this] {
        menu(m_mnPopupCustom)->popup(m_lblCustom->mapToGlobal(m_lblCustom->rect().bottomLeft()));
    });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &frmControl::lblEnd_Click);
}

frmControl::~frmControl() {
    // The transport and the video window refer to the panel; they go first.
    m_transport.reset();
    m_screens.reset();
}

void frmControl::buildControls() {
    using PanelLayout::Kind;
    const QFont smallFont = zuvoFont(9, false);
    const QFont labelFont = zuvoFont(14.25, true);
    BarFrame* frame = nullptr;
    for (const PanelLayout::Control& c : PanelLayout::kControls) {
        const QString name = QString::fromLatin1(c.name);
        const QString caption = c.caption ? QString::fromUtf8(c.caption) : QString();
        switch (c.kind) {
        case Kind::List: {
            m_rows = new PlaylistModel(this);
            m_list1 = new PlaylistView(this);
            m_list1->setObjectName(name);
            m_list1->setModel(m_rows);
            m_list1->setUniformItemSizes(true);
            m_list1->setSelectionMode(QAbstractItemView::SingleSelection);
            m_list1->setEditTriggers(QAbstractItemView::NoEditTriggers);
            m_list1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_list1->setFont(smallFont);
            QPalette pal = m_list1->palette();
            pal.setColor(QPalette::Base, QColor(c.back));
            pal.setColor(QPalette::Text, QColor(c.fore));
            pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
            pal.setColor(QPalette::HighlightedText, Qt::white);
            m_list1->setPalette(pal);
            m_list1->setDragDropMode(QAbstractItemView::DropOnly);
            m_list1->viewport()->setAcceptDrops(true);
            m_list1->installEventFilter(this);
            m_list1->viewport()->installEventFilter(this);
            m_list1->setGeometry(PanelLayout::place(c));
            break;
        }
        case Kind::Frame:
            frame = new BarFrame(this);
            frame->setObjectName(name);
            frame->setGeometry(PanelLayout::place(c));
            break;
        case Kind::FrameLabel:
            frame->label()->setObjectName(name);
            frame->setLabelColour(QColor(c.back));
            frame->label()->setGeometry(PanelLayout::place(c));
            break;
        case Kind::Button: {
            auto* b = new PanelButton(this);
            b->setObjectName(name);
            b->setFont(smallFont);
            b->setText(caption);
            if (c.picture)
                b->setPicture(std::function<QPixmap(qreal)>(c.picture));
            if (c.back)
                b->setFaceColour(QColor(c.back));
            b->setGeometry(PanelLayout::place(c));
            break;
        }
        case Kind::Label:
        case Kind::AutoSizeLabel: {
            auto* l = new ClickLabel(caption, this);
            l->setObjectName(name);
            l->setFont(labelFont);
            QPalette lp = l->palette();
            lp.setColor(QPalette::WindowText, QColor(c.fore));
            l->setPalette(lp);
            const QRect at = PanelLayout::place(c);
            if (c.kind == Kind::Label) {
                l->setGeometry(at);
            } else {
                // It grows to its text from its corner, but never shrinks
                // below its rectangle: with a narrow font the text alone
                // would leave presses on the rest of the rectangle to the
                // window, which drags itself.
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                l->setGeometry(at.united(QRect(at.topLeft(), l->sizeHint())));
            }
            break;
        }
        }
    }
    m_picPosition = control<BarFrame>("picPosition");
    m_picVolumeFrm = control<BarFrame>("picVolumeFrm");
    m_cmdReverse = control<PanelButton>("cmdReverse");
    m_cmdShuffle = control<PanelButton>("cmdShuffle");
    m_cmdPlay = control<PanelButton>("cmdPlay");
    m_cmdForward = control<PanelButton>("cmdForward");
    m_cmdDel = control<PanelButton>("cmdDel");
    m_cmdDown = control<PanelButton>("cmdDown");
    m_cmdUp = control<PanelButton>("cmdUp");
    m_lblCustom = control<ClickLabel>("lblCustom");
    m_lblHelp = control<ClickLabel>("lblHelp");
    m_lblMin = control<ClickLabel>("lblMin");
    m_lblEnd = control<ClickLabel>("lblEnd");

    m_editor = new PlaylistEditor(m_state, *m_rows, *m_list1->selectionModel(), this);
    connect(m_editor, &PlaylistEditor::selected, m_list1,
            [list = m_list1](const QModelIndex& at) { list->scrollTo(at); });
    connect(m_cmdDel, &QAbstractButton::clicked, m_editor, &PlaylistEditor::deleteRow);
    connect(m_cmdDown, &QAbstractButton::clicked, m_editor, &PlaylistEditor::moveDown);
    connect(m_cmdUp, &QAbstractButton::clicked, m_editor, &PlaylistEditor::moveUp);
    connect(m_lblCustom, &ClickLabel::clicked, this, &frmControl::lblCustom_Click);
    connect(m_lblHelp, &ClickLabel::clicked, this, &frmControl::lblHelp_Click);
    connect(m_lblMin, &ClickLabel::clicked, this, &frmControl::lblMin_Click);
    connect(m_lblEnd, &ClickLabel::clicked, this, &frmControl::lblEnd_Click);
}

// A control the layout made, by its name; the layout names every control the
// panel holds, so a missing one is a fault of the program.
template <typename T> T* frmControl::control(const char* name) const {
    T* found = findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!found)
        qFatal("the panel's layout has no control %s", name);
    return found;
}

QMenu* frmControl::menu(Popup& popup) {
    if (!popup.menu) {
        popup.menu = new QMenu(QString::fromLatin1(popup.title), this);
        popup.menu->setObjectName(QString::fromLatin1(popup.name));
        for (QAction* item : popup.items)
            popup.menu->addAction(item);
        // The menus exist only to pop up.
        popup.menu->menuAction()->setVisible(false);
    }
    return popup.menu;
}

QAction* frmControl::addItem(Popup& popup, const char* name, const QString& caption,
                             void (frmControl::*handler)()) {
    auto* item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    popup.items.push_back(item);
    if (handler)
        connect(item, &QAction::triggered, this, handler);
    return item;
}

QAction* frmControl::addEdit(Popup& popup, const char* name, const QString& caption,
                             void (PlaylistEditor::*command)()) {
    auto* item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    popup.items.push_back(item);
    connect(item, &QAction::triggered, m_editor, command);
    return item;
}

void frmControl::addSeparator(Popup& popup, const char* name) {
    auto* item = new QAction(this);
    item->setSeparator(true);
    item->setObjectName(QString::fromLatin1(name));
    popup.items.push_back(item);
}

// An option's item takes its name from the option table, and holds the
// option's check mark.
QAction* frmControl::addOption(bool Options::*option, const QString& caption,
                               void (frmControl::*handler)()) {
    for (size_t i = 0; i < kOptionTable.size(); ++i) {
        if (kOptionTable[i].field != option)
            continue;
        QAction* item = addItem(m_mnPopupCustom, kOptionTable[i].menuItem, caption, handler);
        item->setCheckable(true);
        m_optionItems[i] = item;
        return item;
    }
    return nullptr;
}

void frmControl::buildMenus() {
    addEdit(m_mnpopup, "mnShuffleList", QStringLiteral("シャッフル"), &PlaylistEditor::shuffle);
    connect(addItem(m_mnpopup, "mnMoveToTop", QStringLiteral("最も上に移動"), nullptr),
            &QAction::triggered, m_editor,
            [editor = m_editor] { editor->moveToEnd(PlaylistEditor::End::Top); });
    connect(addItem(m_mnpopup, "mnMoveToBottom", QStringLiteral("最も下に移動"), nullptr),
            &QAction::triggered, m_editor,
            [editor = m_editor] { editor->moveToEnd(PlaylistEditor::End::Bottom); });
    addEdit(m_mnpopup, "mnDel", QStringLiteral("消去"), &PlaylistEditor::deleteSelected);

    addItem(m_mnpopupHelp, "mnHelp", QStringLiteral("ヘルプ"), &frmControl::mnHelp_Click);
    addItem(m_mnpopupHelp, "mnAbout", QStringLiteral("Zuvoについて"), &frmControl::mnAbout_Click);

    m_mnCaption = addOption(&Options::Caption, QStringLiteral("タイトルバーを表示する"),
                            &frmControl::mnCaption_Click);
    m_mnTopMost = addOption(&Options::TopMost, QStringLiteral("常にTOPに表示する"),
                            &frmControl::mnTopMost_Click);
    m_mnDispSize = addOption(&Options::RepairToSingleSize, QStringLiteral("シングルサイズに戻す"),
                             &frmControl::mnDispSize_Click);
    m_mnExtension = addOption(&Options::ShowExtension, QStringLiteral("拡張子を表示する"),
                              &frmControl::mnExtension_Click);
    m_mnTracker = addOption(&Options::ShowTracker, QStringLiteral("トラッカーを表示する"),
                            &frmControl::mnTracker_Click);
    m_mnTracker->setVisible(false);
    m_mnMute = addOption(&Options::Mute, QStringLiteral("消音"), &frmControl::mnMute_Click);
    addSeparator(m_mnPopupCustom, "mn0");
    addEdit(m_mnPopupCustom, "mnDefAll", QStringLiteral("リストを全て消去"),
            &PlaylistEditor::clearAll);
    addSeparator(m_mnPopupCustom, "mn1");
    addItem(m_mnPopupCustom, "mnLoad", QStringLiteral("ファイル読込"), &frmControl::mnLoad_Click);
    addItem(m_mnPopupCustom, "mnSave", QStringLiteral("ファイル保存"), &frmControl::mnSave_Click);
    addItem(m_mnPopupCustom, "mnRegist", QStringLiteral("関連付ける"), &frmControl::mnRegist_Click)
        ->setVisible(false);
}

// ---------------------------------------------------------------------------
// Load, ShowData, display names

void frmControl::showPanel() {
    if (!m_loaded)
        Load();
    show();
    // The icon's art is read on a thread of its own while the first frame is
    // drawn, for takeIcon; read while the panel was built, it held the build
    // back.
    if (!m_iconTaken && m_icon.isNull())
        m_icon = appIcon();
    if (m_state.listTail) {
        showFirstFrame();
        finishList();
    }
}

// Lets the window system show the panel as loaded: only what paints runs
// (no input, no sockets), until the panel has painted or a moment has gone
// by, as when it is not shown at once.
void frmControl::showFirstFrame() {
    constexpr int kMostMs = 250;
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(kMostMs);
    while (!m_painted && !waited.hasExpired(kMostMs))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::WaitForMoreEvents);
}

void frmControl::takeIcon() {
    if (m_iconTaken)
        return;
    m_iconTaken = true;
    setWindowIcon(m_icon.isNull() ? appIcon() : std::exchange(m_icon, QIcon()));
}

void frmControl::finishList() {
    if (!m_state.listTail)
        return;
    const int32_t first = m_state.files().Count();
    // Before the load handler's ShowData (a message box of its association
    // check lets events in) the rows are made there.
    const bool rowsInStep = m_rows->count() == first;
    finishListTail(m_state);
    if (rowsInStep)
        m_rows->append(
            rowsFromPaths(m_state.files(), static_cast<size_t>(first), m_mnExtension->isChecked()));
}

void frmControl::Load() {
    m_loaded = true;
    // 1. An empty position bar.
    m_position->clear();
    // 2. The three menus exist only to pop up: each is made so when it
    // first opens (menu()).
    // 3. The check marks, all before the video window is first touched.
    const Options o = readOptions(m_state);
    for (size_t i = 0; i < kOptionTable.size(); ++i)
        m_optionItems[i]->setChecked(o.*kOptionTable[i].field);
    // 4. Register the list files again unless they open with this program.
    const std::string failedMark =
        fs::folderOf(m_state.paths().iniPath) + "/.zuvo-association-failed";
    if (m_services.associationAhead)
        checkAssociation(*m_services.associationAhead, m_services.messages, this,
                         m_state.paths().exePath, failedMark);
    else
        checkAssociation(m_services.classes, m_services.messages, this, m_state.paths().exePath,
                         failedMark);
    // 5. The outer size: Height, then Width.
    resize(width(), Twips::length(PanelLayout::OuterHeight));
    resize(Twips::length(PanelLayout::OuterWidth), height());
    // 6. No title bar; the panel draws its one-pixel border.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // 7. The volume bar from the device.
    m_volume->init();
    // 8. The player's options; this first touch makes the video window, hidden.
    m_screens->player().SetShowTracker(m_mnTracker->isChecked());
    m_screens->player().SetMute(m_mnMute->isChecked());
    // 9. The rows.
    ShowData();
}

void frmControl::ShowData() {
    const std::unique_ptr<RowsAhead> ahead = std::move(m_rowsAhead);
    const colFiles* files = m_state.filesIfAny();
    if (ahead && ahead->showExtension == m_mnExtension->isChecked() &&
        ahead->rows.size() == (files ? files->Count() : 0)) {
        m_rows->setRows(std::move(ahead->rows));
        SetListIndex(-1);
        return;
    }
    rebuildRows(displayNameFromPath);
}

void frmControl::setRowsAhead(RowsAhead rows) {
    m_rowsAhead = std::make_unique<RowsAhead>(std::move(rows));
}

void frmControl::rebuildRows(std::string (*displayName)(const std::string&, bool)) {
    QVector<QString> rows;
    if (const colFiles* files = m_state.filesIfAny()) {
        const bool showExtension = m_mnExtension->isChecked();
        rows.reserve(files->Count());
        for (const clsFile& entry : *files)
            rows.push_back(PlaylistModel::rowText(displayName(entry.sFile, showExtension)));
    }
    m_rows->setRows(std::move(rows));
    SetListIndex(-1);
}

// ---------------------------------------------------------------------------
// The list's interface

int16_t frmControl::ListIndex() const {
    return m_editor->selectedRow();
}

void frmControl::SetListIndex(int16_t index) {
    m_editor->select(index);
}

int32_t frmControl::ListCount() const {
    return m_rows->count();
}

QString frmControl::ListText(int32_t row) const {
    return row >= 0 && row < m_rows->count() ? m_rows->text(row) : QString();
}

// A window that the program never placed is placed anew by the window
// manager each time it is shown; the panel's place is made its own as it
// hides, so that it comes back where it was.
void frmControl::SetPanelVisible(bool visible) {
    if (!visible && isVisible()) {
        const QPoint place = pos();
        hide();
        if (QWindow* window = windowHandle())
            window->setFramePosition(place);
        return;
    }
    setVisible(visible);
}

void frmControl::SetTimerInterval(int milliseconds) {
    m_position->SetTimerInterval(milliseconds);
}

int frmControl::volumeLevel() const {
    return m_volume->level();
}

void frmControl::setVolumeLevel(int level) {
    m_volume->setLevel(level);
}

Options frmControl::checkedOptions() const {
    Options o;
    for (size_t i = 0; i < kOptionTable.size(); ++i)
        o.*kOptionTable[i].field = m_optionItems[i]->isChecked();
    return o;
}

void frmControl::pressPlay() {
    m_cmdPlay->click();
}

void frmControl::setShuffleSeedSource(std::function<uint32_t()> source) {
    m_editor->setShuffleSeedSource(std::move(source));
}

bool frmControl::list1_AccessKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const int row = ListIndex();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Plays the selected row as a double click on it does.
        if (m_editor->selectable(row))
            m_transport->ListDblClick();
        return true;
    }
    if ((key == Qt::Key_Menu && mods == Qt::NoModifier) ||
        (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        // The list's menu for the selected row, opened at that row; like a
        // right click beside the rows, nothing opens without one.
        if (m_editor->selectable(row)) {
            const QModelIndex at = m_rows->index(row);
            m_list1->scrollTo(at);
            menu(m_mnpopup)->popup(
                m_list1->viewport()->mapToGlobal(m_list1->visualRect(at).bottomLeft()));
        }
        return true;
    }
    return false;
}

void frmControl::list1_RightClick(const QPoint& at, const QPoint& global) {
    const QModelIndex hit = m_list1->indexAt(at);
    if (!hit.isValid() || !m_editor->selectable(hit.row()))
        return;
    SetListIndex(static_cast<int16_t>(hit.row()));
    menu(m_mnpopup)->popup(global);
}

void frmControl::takeHandover(const std::vector<std::string>& entries, bool enqueue) {
    // Handed-over entries come after the whole list.
    finishList();
    if (entries.empty()) {
        bringToFront();
        return;
    }
    if (!enqueue && isListFileArgument(entries.front())) {
        m_state.sListFolder = fs::folderOf(entries.front());
        std::string name = fs::nameOf(entries.front());
        LoadList(m_state, name);
        ShowData();
        return;
    }
    appendFiles(entries, !enqueue);
}

void frmControl::bringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void frmControl::appendFiles(const std::vector<std::string>& paths, bool play) {
    colFiles& files = m_state.files();
    const int32_t first = files.Count();
    files.TakeCmdLine(paths);
    const bool showExtension = m_mnExtension->isChecked();
    QVector<QString> added;
    int32_t index = 0;
    for (const clsFile& entry : files)
        if (index++ >= first)
            added.push_back(
                PlaylistModel::rowText(displayNameFromPath(entry.sFile, showExtension)));
    m_rows->append(added);
    if (!play || added.isEmpty() || !m_editor->selectable(first))
        return;
    SetListIndex(static_cast<int16_t>(first));
    m_cmdPlay->click();
}

// ---------------------------------------------------------------------------
// Option toggles and the other menu items

void frmControl::mnCaption_Click() {
    m_screens->get().EnableCaption();
}

void frmControl::mnTopMost_Click() {
    m_screens->get().SetZOrder();
}

void frmControl::mnDispSize_Click() {
    // Takes effect at the next start of playback.
}

void frmControl::mnExtension_Click() {
    rebuildRows(displayNameFromFileSystem);
}

void frmControl::mnTracker_Click() {
    m_screens->player().SetShowTracker(m_mnTracker->isChecked());
}

void frmControl::mnMute_Click() {
    m_screens->player().SetMute(m_mnMute->isChecked());
}

void frmControl::mnLoad_Click() {
    frmLoadList::showFor(
        m_state, m_services.messages, [this] { ShowData(); }, this);
}

void frmControl::mnSave_Click() {
    frmFile dialog(m_state, m_services.messages, m_services.folders, this);
    dialog.exec();
}

void frmControl::mnAbout_Click() {
    FAbout about(m_services.opener, this);
    about.exec();
}

void frmControl::mnHelp_Click() {
    openHelp(m_services.opener, m_state.paths().exeFolder);
}

void frmControl::mnRegist_Click() {
    runRegistration(m_services.classes, m_services.messages, this, m_state.paths().exePath);
}

// ---------------------------------------------------------------------------
// The title-bar labels and moving the window

void frmControl::lblCustom_Click() {
    menu(m_mnPopupCustom)->popup(QCursor::pos());
}

void frmControl::lblHelp_Click() {
    menu(m_mnpopupHelp)->popup(QCursor::pos());
}

void frmControl::lblMin_Click() {
    showMinimized();
}

void frmControl::lblEnd_Click() {
    QuitApp();
}

void frmControl::QuitApp() {
    if (m_quitting)
        return;
    finishList();
    m_quitting = true;
    QuitHooks hooks;
    hooks.restoreWndProc = [this] { m_screens->restoreWndProc(); };
    hooks.options = [this] { return checkedOptions(); };
    hooks.endProcess = m_services.endProcess;
    zuvo::QuitApp(m_state, hooks);
    // Only a test's end leaves the process running.
    m_quitting = false;
}

void frmControl::commitData() {
    finishList();
    if (!m_quitting)
        saveListAndSettings(m_state, checkedOptions());
}

void frmControl::closeEvent(QCloseEvent* event) {
    // Closed from the taskbar or the window manager: the same orderly exit as
    // the close label, so the list and the settings are kept.
    event->ignore();
    lblEnd_Click();
}

void frmControl::mousePressEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPoint cursor = event->globalPosition().toPoint();
    m_drag.press(cursor);
    m_drag.start(cursor);
}

void frmControl::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag.byHand() && (event->buttons() & Qt::LeftButton)) {
        m_drag.follow(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void frmControl::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.release();
    QWidget::mouseReleaseEvent(event);
}

void frmControl::paintEvent(QPaintEvent* event) {
    m_painted = true;
    QPainter p(this);
    const qreal ratio = p.paintEngine()->paintDevice()->devicePixelRatioF();
    if (ratio == 1.0) {
        // Made afresh where it is painted, which is seldom: kept, it would
        // hold 220 kB for the whole run. The window's colour shows where it
        // leaves off.
        const QRect art(QPoint(kBorder, kBorder), PanelArt::BackgroundSize);
        PanelArt::paintBackground(p, art.topLeft(), event->rect());
        for (const QRect& rest : QRegion(rect()).subtracted(art))
            p.fillRect(rest, QColor(PanelLayout::BackColour));
    } else {
        // Scaled, drawn for the ratio painted at, and again only when that
        // changes.
        static QPixmap background;
        if (background.isNull() || background.devicePixelRatio() != ratio)
            background = PanelArt::background(ratio);
        p.fillRect(rect(), QColor(PanelLayout::BackColour));
        p.drawPixmap(kBorder, kBorder, background);
    }
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------
// The list's events

bool frmControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return list1_AccessKey(key->key(), key->modifiers()) ||
               m_editor->keyDown(key->key(), key->modifiers());
    }
    if (watched != m_list1->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        list1_RightClick(mouse->position().toPoint(), mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() && drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() && drop->mimeData()->hasUrls()) {
            m_editor->drop(drop->mimeData()->urls(), m_mnExtension->isChecked());
            drop->acceptProposedAction();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace zuvo
