#pragma once

#include "panel/PanelServices.h"
#include "playback/PanelPort.h"
#include "ui/WindowDrag.h"

#include <QIcon>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QListView;
class QMenu;

namespace zuvo {

class AppState;
class BarFrame;
class ClickLabel;
class PanelButton;
class PlaylistEditor;
class PlaylistModel;
class PositionBar;
struct RowsAhead;
class VolumeBar;
class Transport;

// The control panel: the playlist view, the transport and editing buttons,
// the position and volume bars, four red labels in place of a title bar, and
// three pop-up menus holding the six option check marks. Geometry is in
// twips, relative to the client area inside the one-pixel border the panel
// draws itself.
class frmControl : public QWidget, public PanelPort {
    Q_OBJECT
public:
    frmControl(AppState& state, PanelServices services);
    ~frmControl() override;

    // Rows enough for the first frame to look as it does with the whole
    // list: every row in view, and the scroll bar's handle at its least
    // length. A long last list is loaded that far before the panel shows
    // (AppState::listHead).
    static constexpr size_t FirstRows = 2048;

    // Runs the load handler once, then shows the window. When the list was
    // loaded with a tail still being tested (a long last list), the panel
    // shows its first rows, then adds the tail's before any input or other
    // work is taken.
    void showPanel();
    // True once the panel has painted.
    bool painted() const { return m_painted; }
    // The window takes its icon: the window system converts every size of it
    // and sends them to the display, which would hold the panel's first
    // frame back if done before it, so it is not part of showing the panel.
    // Once; later calls do nothing.
    void takeIcon();
    // The load handler.
    void Load();
    // Rebuilds the list from the playlist, names from the path text; no
    // selection afterwards.
    void ShowData();
    // Rows made ahead for the playlist as it is (RowsAhead::make): the next
    // ShowData takes them in place of making its own when they were made for
    // the extension option it finds and for as many entries as the playlist
    // holds, and drops them either way.
    void setRowsAhead(RowsAhead rows);
    // The one orderly exit (the close label, the window manager's close, the
    // exit signals, the session's end): saves the list, then the settings,
    // then ends the process. A call while it runs does nothing.
    void QuitApp();
    // The session manager's request to keep the data: saves the list and
    // the settings as the exit does, and goes on running.
    void commitData();

    // PanelPort.
    int16_t ListIndex() const override;
    void SetListIndex(int16_t index) override;
    int32_t ListCount() const override;
    QString ListText(int32_t row) const override;
    void SetTimerInterval(int milliseconds) override;
    bool PanelVisible() const override { return isVisible(); }
    void SetPanelVisible(bool visible) override;
    Options checkedOptions() const override;
    void pressPlay() override;
    QWidget* panelWidget() override { return this; }

    // The seed of the shuffle's generator; the clock unless a test sets one.
    void setShuffleSeedSource(std::function<uint32_t()> source);

    // What the program's other windows use: the rows and their view, the
    // transport buttons and the video window's holder.
    QListView* list1() const { return m_list1; }
    PlaylistModel* rows() const { return m_rows; }
    PanelButton* cmdReverse() const { return m_cmdReverse; }
    PanelButton* cmdShuffle() const { return m_cmdShuffle; }
    PanelButton* cmdPlay() const { return m_cmdPlay; }
    PanelButton* cmdForward() const { return m_cmdForward; }
    ScreenHolder& screens() { return *m_screens; }

    // The volume bar's level, 0 (bottom) to 255 (top), as SetVolumeBar
    // computes it from the bar.
    int volumeLevel() const;
    // Sets the bar to a level as the load handler does with the level read
    // from the device, and so writes the device.
    void setVolumeLevel(int level);
    // Appends entries as the command line does (made absolute, no existence
    // test); with play, the first of them is selected and Play pressed.
    void appendFiles(const std::vector<std::string>& paths, bool play);
    // The entries of a later start: media appended and the first played, or
    // only appended (enqueue); a list file loaded as the load-list dialog
    // loads one; none: the panel is shown and raised.
    void takeHandover(const std::vector<std::string>& entries, bool enqueue);
    // Shows the panel, restored if minimised, above the other windows.
    void bringToFront();

signals:
    // The volume bar was set (by a press, a drag or setVolumeLevel).
    void volumeBarChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showFirstFrame();
    // The entries of a list tail still pending, and their rows, join the
    // list; nothing when none is pending.
    void finishList();
    void buildControls();
    // A pop-up menu. Its items are made with the panel and hold the check
    // marks; the menu itself is made the first time it opens, so that a start
    // (and a playing panel that never opens one) runs none of the menus' code.
    struct Popup {
        const char* name;
        const char* title;
        std::vector<QAction*> items;
        QMenu* menu = nullptr;
    };
    void buildMenus();
    QMenu* menu(Popup& popup);
    QAction* addItem(Popup& popup, const char* name, const QString& caption,
                     void (frmControl::*handler)());
    QAction* addEdit(Popup& popup, const char* name, const QString& caption,
                     void (PlaylistEditor::*command)());
    void addSeparator(Popup& popup, const char* name);
    QAction* addOption(bool Options::*option, const QString& caption,
                       void (frmControl::*handler)());
    template <typename T> T* control(const char* name) const;

    // Keys beyond the editing keys: Enter plays the row, the Menu key and
    // Shift+F10 open the list's menu.
    bool list1_AccessKey(int key, Qt::KeyboardModifiers modifiers);
    void list1_RightClick(const QPoint& at, const QPoint& global);

    // Option toggles and the other menu items.
    void mnCaption_Click();
    void mnTopMost_Click();
    void mnDispSize_Click();
    void mnExtension_Click();
    // Refills list1 with one row per entry, named by displayName; no selection.
    void rebuildRows(std::string (*displayName)(const std::string&, bool));
    void mnTracker_Click();
    void mnMute_Click();
    void mnLoad_Click();
    void mnSave_Click();
    void mnAbout_Click();
    void mnHelp_Click();
    void mnRegist_Click();

    // Title-bar labels.
    void lblCustom_Click();
    void lblHelp_Click();
    void lblMin_Click();
    void lblEnd_Click();

    AppState& m_state;
    PanelServices m_services;
    std::unique_ptr<ScreenHolder> m_screens;
    std::unique_ptr<Transport> m_transport;
    bool m_loaded = false;
    bool m_painted = false;   // the panel has painted at least once
    QIcon m_icon;             // the window's icon, its art being read, until taken
    bool m_iconTaken = false; // the window has taken its icon
    std::unique_ptr<RowsAhead> m_rowsAhead;

    QListView* m_list1 = nullptr;
    PlaylistModel* m_rows = nullptr;
    PlaylistEditor* m_editor = nullptr;
    BarFrame* m_picPosition = nullptr;
    BarFrame* m_picVolumeFrm = nullptr;
    PositionBar* m_position = nullptr;
    VolumeBar* m_volume = nullptr;
    PanelButton* m_cmdReverse = nullptr;
    PanelButton* m_cmdShuffle = nullptr;
    PanelButton* m_cmdPlay = nullptr;
    PanelButton* m_cmdForward = nullptr;
    PanelButton* m_cmdDel = nullptr;
    PanelButton* m_cmdDown = nullptr;
    PanelButton* m_cmdUp = nullptr;
    ClickLabel* m_lblCustom = nullptr;
    ClickLabel* m_lblHelp = nullptr;
    ClickLabel* m_lblMin = nullptr;
    ClickLabel* m_lblEnd = nullptr;
    Popup m_mnpopup{"mnpopup", "list1", {}};
    Popup m_mnpopupHelp{"mnpopupHelp", "help", {}};
    Popup m_mnPopupCustom{"mnPopupCustom", "Custom", {}};
    QAction* m_mnCaption = nullptr;
    QAction* m_mnTopMost = nullptr;
    QAction* m_mnDispSize = nullptr;
    QAction* m_mnExtension = nullptr;
    QAction* m_mnTracker = nullptr;
    QAction* m_mnMute = nullptr;
    // The option items, in the order of the option table.
    std::array<QAction*, kOptionTable.size()> m_optionItems{};

    // Moving by the background.
    WindowDrag m_drag{*this};
    bool m_quitting = false; // QuitApp is running
};

} // namespace zuvo
