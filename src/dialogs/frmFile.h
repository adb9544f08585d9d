#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zuvo {

class AppState;
class FolderBrowser;
class MessageBox;

// The save-list dialog: proposes a name, lets the user pick another list
// folder, checks the typed name and saves the playlist under it. Shown modal
// with exec(); the folder chosen lives in AppState::sNewFolder for the run.
class frmFile : public QDialog {
    Q_OBJECT
public:
    frmFile(AppState& state, MessageBox& box, FolderBrowser& browser, QWidget* owner);

    // The name proposed for the playlist: empty for an empty playlist, else
    // the current list's name, else the first entry's file name with "zvl"
    // after its last ".".
    static QString proposedName(const AppState& state);

    QLineEdit* txtFile() const { return m_txtFile; }
    QPushButton* cmdChangeFolder() const { return m_cmdChangeFolder; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void cmdChangeFolder_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    AppState& m_state;
    MessageBox& m_box;
    FolderBrowser& m_browser;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_txtFile = nullptr;
    QPushButton* m_cmdChangeFolder = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace zuvo
