/*
 * Asks for a file name and saves the playlist under it in the list folder. The constructor builds
 * the fixed layout and fills in a proposed name; from then on the buttons, and Enter and Escape in
 * the text box, lead to the three click handlers. cmdChangeFolder_Click only records a folder in
 * the shared AppState, and cmdOK_Click makes it the list folder when it saves. A refused name or a
 * failed save leaves the dialog open for another try.
 */
#include "dialogs/frmFile.h"

#include "app/AppState.h"
#include "app/ListFiles.h"
#include "dialogs/FileErrorText.h"
#include "platform/FolderBrowser.h"
#include "platform/MessageBox.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace zuvo {

namespace {

const char* const kTitle = "Zuvo";

// The text without the ASCII spaces around it: a list name never means to
// begin or end with a space.
QString withoutSurroundingSpaces(const QString& text) {
    // For " a.zvl " begin stops at 1 and end at 6, which leaves "a.zvl". With spaces only, begin
    // reaches end and the result is empty, which cmdOK_Click refuses.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

frmFile::frmFile(AppState& state, MessageBox& box, FolderBrowser& browser, QWidget* owner)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state), m_box(box), m_browser(browser) {
    setWindowTitle(QStringLiteral("リストファイル保存"));
    setFont(zuvoFont(9, false));
    setFixedSize(Twips::length(4455), Twips::length(1020));

    m_label1 = new QLabel(QStringLiteral("ファイル"), this);
    m_label1->setGeometry(Twips::rect(210, 300, 615, 180));
    // The label grows to its size hint where the font needs more than the fixed width, and never
    // shrinks below that width.
    m_label1->resize(std::max(m_label1->width(), m_label1->sizeHint().width()), m_label1->height());
    m_txtFile = new QLineEdit(this);
    m_txtFile->setGeometry(Twips::rect(930, 240, 3195, 285));
    // Names are typed; a dropped path would only be refused for its folder part.
    m_txtFile->setAcceptDrops(false);
    m_cmdChangeFolder = new QPushButton(QStringLiteral("フォルダ変更"), this);
    m_cmdChangeFolder->setGeometry(Twips::rect(330, 660, 1245, 315));
    m_cmdOK = new QPushButton(QStringLiteral("決定"), this);
    m_cmdOK->setGeometry(Twips::rect(1740, 660, 1245, 315));
    m_cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cmdCancel->setGeometry(Twips::rect(3120, 660, 1245, 315));

    // No default button: Enter and Escape belong to the text box, and Enter on
    // a focused button presses that button (keyPressEvent).
    for (QPushButton* b : {m_cmdChangeFolder, m_cmdOK, m_cmdCancel})
        b->setAutoDefault(false);
    setTabOrder(m_txtFile, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cmdChangeFolder);
    m_txtFile->installEventFilter(this);

    connect(m_cmdChangeFolder, &QPushButton::clicked, this, [this] { cmdChangeFolder_Click(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    Form_Load();
}

QString frmFile::proposedName(const AppState& state) {
    const colFiles* files = state.filesIfAny();
    if (!files || files->Count() < 1)
        return QString();
    if (!state.sLastList.empty())
        return QString::fromStdString(state.sLastList);
    const std::string& path = files->Item(0)->sFile;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // The last dot is kept in the stem: "/m/a.b.mp3" gives "a.b." and so proposes "a.b.zvl".
    const std::string stem = dot == std::string::npos ? std::string() : name.substr(0, dot + 1);
    return QString::fromStdString(stem + "zvl");
}

void frmFile::Form_Load() {
    m_txtFile->setText(proposedName(m_state));
    m_txtFile->setFocus();
}

void frmFile::cmdChangeFolder_Click() {
    // Browsing starts at the home folder each time. An empty result leaves sNewFolder as it was.
    const std::optional<std::string> chosen =
        m_browser.browse(this, QDir::homePath().toStdString());
    // Only a local folder, an absolute path, is taken; it applies at the next "決定".
    if (chosen && !chosen->empty() && chosen->front() == '/')
        m_state.sNewFolder = *chosen;
}

void frmFile::cmdOK_Click() {
    const QString text = withoutSurroundingSpaces(m_txtFile->text());
    // The first check that fails picks the message. The ending is compared by case, so "a.ZVL" is
    // refused here although the load dialog lists such files.
    const char* refusal = nullptr;
    if (text.isEmpty())
        refusal = "ファイル名を入力してください。";
    else if (text.contains(u'/') || text.contains(u'\\'))
        refusal = "フォルダ指定はできません。";
    else if (!text.endsWith(QStringLiteral(".zvl"), Qt::CaseSensitive))
        refusal = "拡張子は、zvlとしてください。";
    if (refusal) {
        m_box.show(this, QString::fromUtf8(refusal), QString::fromLatin1(kTitle));
        return;
    }

    // trySaveList gets no folder argument, so the chosen folder must be in the state before the
    // call; the old values are kept to undo that on failure.
    const std::string oldFolder = m_state.sListFolder;
    const std::string oldList = m_state.sLastList;
    if (!m_state.sNewFolder.empty())
        m_state.sListFolder = m_state.sNewFolder;
    std::string name = text.toStdString();
    int error = 0;
    if (!trySaveList(m_state, name, &error)) {
        // Nothing was saved: the folder and the current list stay as they were.
        const QString path = QString::fromStdString(m_state.sListFolder + "/" + name);
        // Put back only after path is built, so that the message names the folder that was tried.
        // sNewFolder stays set, and the next attempt uses it again.
        m_state.sListFolder = oldFolder;
        m_state.sLastList = oldList;
        m_box.show(
            this, QStringLiteral("%1 を保存できませんでした。\n%2").arg(path, fileErrorText(error)),
            QString::fromLatin1(kTitle));
        return;
    }
    accept();
}

void frmFile::cmdCancel_Click() {
    reject();
}

// Sees the text box's keys before the box does. Returning true ends the key there, so it doesn't
// travel on to keyPressEvent as well.
bool frmFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtFile && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_cmdOK->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_cmdCancel->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmFile::keyPressEvent(QKeyEvent* event) {
    // Escape closes the dialog only from the text box; there is no cancel button.
    if (event->key() == Qt::Key_Escape) {
        // Accepted without calling QDialog, whose own handler would reject the dialog on Escape.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With the focus on anything but a button the cast gives null, and Enter does nothing.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zuvo
