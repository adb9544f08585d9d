#pragma once

#include <QPoint>

class QWidget;

namespace zuvo {

// Moves a top-level window with the mouse as a press on its title bar would:
// the window manager's (or the compositor's) own move where it takes one,
// else the window follows the pointer by hand while the button is held.
// Points are global pointer positions.
class WindowDrag {
public:
    explicit WindowDrag(QWidget& window) : m_window(window) {}

    // The left button went down with the pointer at `cursor`.
    void press(QPoint cursor);
    // Begins the move. The system's move is asked for unless `systemMove` is
    // false (where the system's idea of the pointer is stale); where it is
    // not taken, the window follows by hand from here. True when the system
    // took it.
    bool start(QPoint cursor, bool systemMove = true);
    // The window to where the press left it plus the pointer's travel, while
    // it follows by hand.
    void follow(QPoint cursor);
    // The button is up: nothing follows any more.
    void release() { m_byHand = false; }

    bool byHand() const { return m_byHand; }
    // How far the pointer has gone since the press.
    QPoint travel(QPoint cursor) const { return cursor - m_pressCursor; }

private:
    QWidget& m_window;
    bool m_byHand = false;
    QPoint m_pressCursor;
    QPoint m_pressPlace; // the window's frame at the press
};

} // namespace zuvo
