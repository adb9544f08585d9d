#include "playback/frmScreen.h"

#include "app/AppState.h"
#include "playback/FullScreenKeyFilter.h"
#include "playback/PanelPort.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace zuvo {

namespace {

// The height of a small title bar, in pixels.
int smallCaptionHeight() {
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// A sizable tool window with a small title bar and a close button only, or
// the same window without its title bar.
Qt::WindowFlags captionFlags(bool caption) {
    if (caption)
        return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    return Qt::Tool | Qt::FramelessWindowHint;
}

} // namespace

frmScreen::frmScreen(AppState& state, PanelPort& panel, std::unique_ptr<MediaPlayer> player)
    : QWidget(nullptr, captionFlags(true)), m_state(state), m_panel(panel),
      m_player(std::move(player)), m_settledActivation(QGuiApplication::applicationState()),
      m_reportedActivation(m_settledActivation) {
    m_activationSettle.setSingleShot(true);
    m_activationSettle.setInterval(ActivationSettleMs);
    connect(&m_activationSettle, &QTimer::timeout, this, &frmScreen::activationSettled);
    setWindowTitle(QStringLiteral("Screen"));
    // Designed at 6390, 1440 twips, 4455 x 4260 twips; the player at 0, 0,
    // 4335 x 3195 twips.
    move(Twips::position(6390), Twips::position(1440));
    resize(Twips::length(4455), Twips::length(4260));
    m_control = m_player->control();
    if (m_control) {
        m_control->setParent(this);
        m_control->setGeometry(Twips::rect(0, 0, 4335, 3195));
        m_control->show();
    }
    connect(m_player.get(), &MediaPlayer::MouseMove, this, &frmScreen::MouseMove);
    connect(m_player.get(), &MediaPlayer::MouseDown, this, &frmScreen::MouseDown);
    connect(m_player.get(), &MediaPlayer::Click, this, &frmScreen::Click);
    connect(m_player.get(), &MediaPlayer::DblClick, this, &frmScreen::DblClick);
    connect(m_player.get(), &MediaPlayer::fullScreenClosed, this,
            [this] { ScreenWndProc(WndMessage::FullScreenClosed); });
}

frmScreen::~frmScreen() {
    removeKeyboardHook();
    restoreWndProc();
    // The player goes first; its control, if it is still here, goes with the
    // window's children.
    m_player.reset();
}

// Load: the window's filter takes the place of its window procedure, then
// member 1028 and the title bar option are applied.
void frmScreen::Load() {
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
        m_state.hPrevWndProc = reinterpret_cast<intptr_t>(this);
    }
    m_player->setMember1028(120.0);
    EnableCaption();
}

void frmScreen::Unload() {
    removeKeyboardHook();
    m_panel.SetPanelVisible(true);
    restoreWndProc();
}

void frmScreen::restoreWndProc() {
    if (!m_filterInstalled)
        return;
    qApp->removeEventFilter(this);
    m_activationSettle.stop();
    m_filterInstalled = false;
    if (m_state.hPrevWndProc == reinterpret_cast<intptr_t>(this))
        m_state.hPrevWndProc = 0;
}

bool frmScreen::minimisedOrMaximised() const {
    return windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

void frmScreen::LostFocus() {
    if (minimisedOrMaximised() || !m_panel.checkedOptions().TopMost)
        return;
    setFlagKeepingPlace(Qt::WindowStaysOnTopHint, true);
    if (isVisible())
        raise();
}

void frmScreen::Resize() {
    const int l = playerLeft();
    const int t = playerTop();
    movePlayer(l, t, ScaleWidth() - 2 * l, ScaleHeight() - t - l);
    SetZOrder();
}

void frmScreen::SetZOrder() {
    if (minimisedOrMaximised())
        return;
    const bool top = m_panel.checkedOptions().TopMost;
    setFlagKeepingPlace(Qt::WindowStaysOnTopHint, top);
    if (top && isVisible())
        raise();
}

// The outer rectangle stays as it was when the title bar comes or goes, so
// the inner area grows or shrinks by it; the height then changes by the
// metric, a pixel count taken as twips.
void frmScreen::EnableCaption() {
    noteFrame();
    const int left = Left(), top = Top(), width = Width(), height = Height();
    const Qt::WindowFlags topMost = windowFlags() & Qt::WindowStaysOnTopHint;
    const int n = smallCaptionHeight();
    if (!m_panel.checkedOptions().Caption) {
        setFlagsKeepingPlace(captionFlags(false) | topMost);
        Move(left, top, width, height - n);
    } else {
        setFlagsKeepingPlace(captionFlags(true) | topMost);
        SetCaptionText(selectedRowText());
        Move(left, top, width, height + n);
    }
}

void frmScreen::SetCaptionText(const QString& selectedRow) {
    setWindowTitle(QStringLiteral("Screen : ") + selectedRow);
}

QString frmScreen::selectedRowText() const {
    const int16_t index = m_panel.ListIndex();
    if (index < 0 || index >= m_panel.ListCount())
        return {};
    return m_panel.ListText(index);
}

void frmScreen::FitToVideo() {
    m_player->SetAutoSize(true);
    m_player->SetDisplaySize(MediaPlayer::NativeSize);
    SetWidth(playerWidth() + 120);
    m_player->SetDisplaySize(MediaPlayer::NativeSize);
    SetHeight(playerHeight() + 60);
    m_player->SetAutoSize(false);
    m_player->SetDisplaySize(MediaPlayer::Stretched);
}

void frmScreen::MouseMove(int16_t Button, int16_t, int, int) {
    if (m_player->DisplaySize() == MediaPlayer::FullScreen)
        return;
    const bool leftHeld = (Button & 1) || (QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (m_leftDown && leftHeld) {
        const QPoint cursor = QCursor::pos();
        if (m_drag.byHand()) {
            m_drag.follow(cursor);
        } else if (m_drag.travel(cursor).manhattanLength() >= QApplication::startDragDistance()) {
            // A press on a native child window (mpv's picture on X11) never
            // reaches the window itself, whose idea of the pointer is then
            // stale, and the window manager's move would start from there:
            // the window follows the mouse by hand then.
            m_dragged = true;
            if (m_drag.start(cursor, !m_pressOnNativeChild))
                m_leftDown = false;
        }
    } else {
        m_leftDown = false;
        m_drag.release();
    }
    Resize();
}

void frmScreen::MouseDown(int16_t Button, int16_t, int x, int y) {
    if (!(Button & 1))
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    m_nDownTop = Top();
    m_nDownLeft = Left();
    m_leftDown = true;
    m_dragged = false;
    QWidget* control = m_player->control();
    const QPoint cursor = control ? control->mapToGlobal(QPoint(x, y)) : QCursor::pos();
    m_drag.press(cursor);
    const QWidget* hit = childAt(mapFromGlobal(cursor));
    m_pressOnNativeChild = hit && hit->internalWinId() != 0;
}

void frmScreen::Click(int16_t Button, int16_t, int, int) {
    if (Button == 1) {
        m_leftDown = false;
        m_drag.release();
        // Not dragged: at the same place, and no move was begun (the window
        // manager may report the new place only after the button is up).
        if (Top() != m_nDownTop || Left() != m_nDownLeft || m_dragged)
            return;
        if (m_panel.PanelVisible()) {
            m_panel.SetPanelVisible(false);
        } else {
            m_panel.SetPanelVisible(true);
            if (m_player->DisplaySize() == MediaPlayer::FullScreen) {
                if (QWidget* panel = m_panel.panelWidget())
                    panel->raise();
            }
        }
    } else if (Button == 2) {
        if (m_player->DisplaySize() == MediaPlayer::FullScreen)
            DblClick(1, 0, 0, 0);
        FitToVideo();
    }
}

void frmScreen::DblClick(int16_t Button, int16_t, int, int) {
    if (Button != 1)
        return;
    if (m_player->DisplaySize() == MediaPlayer::FullScreen) {
        m_player->SetDisplaySize(MediaPlayer::Stretched);
        m_panel.SetPanelVisible(true);
        show();
        removeKeyboardHook();
        Resize();
    } else {
        m_player->SetDisplaySize(MediaPlayer::FullScreen);
        m_panel.SetPanelVisible(false);
        hide();
        const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
        const QSize size = scr ? scr->size() : QSize();
        movePlayer(playerLeft(), playerTop(), Twips::fromPixels(size.width()) + 1000,
                   Twips::fromPixels(size.height()) + 500);
        installKeyboardHook();
    }
}

void frmScreen::ScreenWndProc(WndMessage message) {
    if (!isVisible() && message == WndMessage::FullScreenClosed) {
        m_panel.SetPanelVisible(true);
    } else if (message == WndMessage::ActivateApp && m_player->CurrentPosition() > 0 &&
               !m_state.bOpening && !isVisible()) {
        leaveFullScreenFromSwitch();
    }
}

void frmScreen::leaveFullScreenFromSwitch() {
    show();
    m_player->SetDisplaySize(MediaPlayer::Stretched);
    m_panel.SetPanelVisible(true);
    removeKeyboardHook();
    Resize();
}

bool frmScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationStateChange) {
        m_reportedActivation =
            static_cast<QApplicationStateChangeEvent*>(event)->applicationState();
        m_activationSettle.start();
    }
    return QWidget::eventFilter(watched, event);
}

void frmScreen::activationSettled() {
    if (m_reportedActivation == m_settledActivation)
        return;
    m_settledActivation = m_reportedActivation;
    ScreenWndProc(WndMessage::ActivateApp);
}

void frmScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    noteFrame();
    Resize();
}

void frmScreen::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    noteFrame();
}

void frmScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        LostFocus();
}

// Closing from the title bar unloads the window; the holder destroys it.
void frmScreen::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit closeRequested();
}

void frmScreen::installKeyboardHook() {
    if (!m_keyboardHook)
        m_keyboardHook = std::make_unique<FullScreenKeyFilter>();
}

void frmScreen::removeKeyboardHook() {
    m_keyboardHook.reset();
}

// Window flags can only change by re-creating the native window, which hides
// it; the inner area and the visibility are put back.
void frmScreen::setFlagKeepingPlace(Qt::WindowType flag, bool on) {
    setFlagsKeepingPlace(on ? windowFlags() | flag : windowFlags() & ~flag);
}

void frmScreen::setFlagsKeepingPlace(Qt::WindowFlags flags) {
    if (windowFlags() == flags)
        return;
    const bool wasVisible = isVisible();
    const QRect inner = geometry();
    setWindowFlags(flags);
    setGeometry(inner);
    if (wasVisible)
        show();
}

QMargins frmScreen::s_titledFrame;

// The frame around the inner area. A window without a title bar has none. A
// titled window that has no frame from the window manager yet (not shown, or
// just re-created by a change of its flags, when the toolkit still reports
// the frame it had before) is taken to get the one the last titled window had.
QMargins frmScreen::outerMargins() const {
    if (windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QRect f = frameGeometry();
    const QRect g = geometry();
    const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                     f.bottom() - g.bottom());
    return m.isNull() ? s_titledFrame : m;
}

void frmScreen::noteFrame() {
    if (!isVisible() || windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    const QMargins m = outerMargins();
    if (!m.isNull())
        s_titledFrame = m;
}

// The outer frame in twips.
QRect frmScreen::outerTwips() const {
    const QMargins m = outerMargins();
    return QRect(Twips::fromPixels(geometry().x() - m.left()),
                 Twips::fromPixels(geometry().y() - m.top()),
                 Twips::fromPixels(width() + m.left() + m.right()),
                 Twips::fromPixels(height() + m.top() + m.bottom()));
}

int frmScreen::Left() const {
    return outerTwips().x();
}
int frmScreen::Top() const {
    return outerTwips().y();
}
int frmScreen::Width() const {
    return outerTwips().width();
}
int frmScreen::Height() const {
    return outerTwips().height();
}
int frmScreen::ScaleWidth() const {
    return Twips::fromPixels(width());
}
int frmScreen::ScaleHeight() const {
    return Twips::fromPixels(height());
}

void frmScreen::SetLeft(int twips) {
    Move(twips, Top(), Width(), Height());
}
void frmScreen::SetTop(int twips) {
    Move(Left(), twips, Width(), Height());
}
void frmScreen::SetWidth(int twips) {
    Move(Left(), Top(), twips, Height());
}
void frmScreen::SetHeight(int twips) {
    Move(Left(), Top(), Width(), twips);
}

// Places the outer frame; the inner area is what the frame leaves. Where the
// frame is known the inner area is set directly, since the toolkit's own
// frame-inclusive moves use the frame it last saw, which a change of the
// title bar makes stale; where no titled window has been seen yet, the
// window manager is left to put the frame at the place. A hidden window gets
// no resize event until it is shown, so the layout runs here.
void frmScreen::Move(int left, int top, int width, int height) {
    const QRect outer = Twips::rect(left, top, width, height);
    const QMargins m = outerMargins();
    const QRect inner(outer.x() + m.left(), outer.y() + m.top(),
                      std::max(1, outer.width() - m.left() - m.right()),
                      std::max(1, outer.height() - m.top() - m.bottom()));
    const bool resized = inner.size() != size();
    if (m.isNull() && !windowFlags().testFlag(Qt::FramelessWindowHint)) {
        move(inner.topLeft());
        resize(inner.size());
    } else if (inner != geometry()) {
        setGeometry(inner);
    }
    if (resized && !isVisible())
        Resize();
}

int frmScreen::playerLeft() const {
    return m_control ? Twips::fromPixels(m_control->x()) : 0;
}
int frmScreen::playerTop() const {
    return m_control ? Twips::fromPixels(m_control->y()) : 0;
}
int frmScreen::playerWidth() const {
    return m_control ? Twips::fromPixels(m_control->width()) : 0;
}
int frmScreen::playerHeight() const {
    return m_control ? Twips::fromPixels(m_control->height()) : 0;
}

void frmScreen::movePlayer(int left, int top, int width, int height) {
    if (m_control)
        m_control->setGeometry(Twips::rect(left, top, width, height));
}

} // namespace zuvo
