#pragma once

#include "playback/MediaPlayer.h"
#include "ui/WindowDrag.h"

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace zuvo {

class AppState;
class FullScreenKeyFilter;
class PanelPort;

// The video window: a small tool window that holds the player and shows the
// video. The mouse on the video drags the window (left drag), shows or hides
// the control panel (left click), switches full screen (left double click)
// and fits the window to the video (right click). Geometry is in twips;
// Left, Top, Width and Height are the outer frame, ScaleWidth and ScaleHeight
// the inner area.
class frmScreen : public QWidget {
    Q_OBJECT
public:
    // How long the application's activation must hold before it counts as
    // a switch to or from another application.
    static constexpr int ActivationSettleMs = 400;

    frmScreen(AppState& state, PanelPort& panel, std::unique_ptr<MediaPlayer> player);
    ~frmScreen() override;

    MediaPlayer& player() { return *m_player; }

    // The window's own handlers, run by its holder and by the toolkit.
    void Load();
    void Unload();
    void LostFocus();
    void Resize();

    // Public routines the control panel and the transport call.
    void SetZOrder();
    void EnableCaption();
    void FitToVideo();

    // The player's mouse events (Button: 1 left, 2 right).
    void MouseMove(int16_t Button, int16_t Shift, int x, int y);
    void MouseDown(int16_t Button, int16_t Shift, int x, int y);
    void Click(int16_t Button, int16_t Shift, int x, int y);
    void DblClick(int16_t Button, int16_t Shift, int x, int y);

    // What reaches the window from the platform: the application losing or
    // gaining activation, and the player's full-screen display being closed.
    enum class WndMessage { ActivateApp, FullScreenClosed };
    void ScreenWndProc(WndMessage message);

    // Removes the application filter that feeds ScreenWndProc (at exit).
    void restoreWndProc();
    bool keyboardHookInstalled() const { return m_keyboardHook != nullptr; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    int ScaleWidth() const;
    int ScaleHeight() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    void Move(int left, int top, int width, int height);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    // The caption of the window while the title bar option is on.
    void SetCaptionText(const QString& selectedRow);

    // The player's place in the window, in twips.
    int playerLeft() const;
    int playerTop() const;
    int playerWidth() const;
    int playerHeight() const;

signals:
    // The user closed the window from its title bar; the holder unloads it.
    void closeRequested();

protected:
    // Nothing of the window itself is painted; while the player's picture
    // covers it, it paints on the screen (the player decides).
    QPaintEngine* paintEngine() const override { return nullptr; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool minimisedOrMaximised() const;
    QMargins outerMargins() const;
    QRect outerTwips() const;
    void noteFrame();
    void setFlagKeepingPlace(Qt::WindowType flag, bool on);
    void setFlagsKeepingPlace(Qt::WindowFlags flags);
    void movePlayer(int left, int top, int width, int height);
    void installKeyboardHook();
    void removeKeyboardHook();
    void leaveFullScreenFromSwitch();
    void activationSettled();
    QString selectedRowText() const;

    AppState& m_state;
    PanelPort& m_panel;
    std::unique_ptr<MediaPlayer> m_player;
    // The player's control, made with the window and placed in it.
    QPointer<QWidget> m_control;
    std::unique_ptr<FullScreenKeyFilter> m_keyboardHook;
    bool m_filterInstalled = false;
    // The application's activation as last settled and as last reported. A
    // gap while one of Zuvo's windows gives way to another (a Wayland
    // compositor reports one when the video window gives way to the
    // full-screen display) settles back and is no application switch.
    QTimer m_activationSettle;
    Qt::ApplicationState m_settledActivation;
    Qt::ApplicationState m_reportedActivation;

    // Top and Left at the last left MouseDown, for the no-drag test of Click.
    int m_nDownTop = 0;
    int m_nDownLeft = 0;
    // Dragging the video drags the window.
    WindowDrag m_drag{*this};
    bool m_leftDown = false;
    bool m_dragged = false; // a move began since the last left MouseDown
    bool m_pressOnNativeChild = false;

    // The frame of the last titled video window that was shown.
    static QMargins s_titledFrame;
};

} // namespace zuvo
