#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QListWidget;

namespace zuvo {

class AppState;
class MessageBox;

// The load-list dialog: lists the list files of the list folder beside the
// panel; a double click loads one, Delete removes one after asking. Modeless,
// one at a time, destroyed when closed.
class frmLoadList : public QDialog {
    Q_OBJECT
public:
    // Opens the dialog for owner, or brings the open one to the front.
    // showData rebuilds the panel's list after a load.
    static void showFor(AppState& state, MessageBox& box, std::function<void()> showData,
                        QWidget* owner);
    // The open dialog, or nullptr.
    static frmLoadList* current();

    // Outer geometry in twips: right of the owner, at the owner's outer size.
    struct TwipRect {
        double left, top, width, height;
    };
    static TwipRect placement(const TwipRect& owner);

    QListWidget* lstFile() const { return m_lstFile; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    frmLoadList(AppState& state, MessageBox& box, std::function<void()> showData, QWidget* owner);

    void Form_Load();
    void ShowFiles();
    void place();
    void fitToFrame();
    void lstFile_DblClick();
    void lstFile_KeyDown(int key);
    void takeFocusBack();

    AppState& m_state;
    MessageBox& m_box;
    std::function<void()> m_showData;
    QWidget* m_owner;
    QListWidget* m_lstFile = nullptr;
    bool m_awaitingFrame = false;
};

} // namespace zuvo
