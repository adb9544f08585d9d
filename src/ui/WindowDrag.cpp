/*
 * Carries out a title-bar drag: press() stores the pointer and window positions that follow()
 * measures from, so it must run before start(), which falls back to follow() when the system
 * declines.
 */
#include "ui/WindowDrag.h"

#include <QWidget>
#include <QWindow>

namespace zuvo {

void WindowDrag::press(QPoint cursor) {
    m_byHand = false;
    m_pressCursor = cursor;
    m_pressPlace = m_window.pos();
}

bool WindowDrag::start(QPoint cursor, bool systemMove) {
    QWindow* handle = m_window.windowHandle();
    if (systemMove && handle && handle->startSystemMove()) {
        m_byHand = false;
        return true;
    }
    m_byHand = true;
    follow(cursor);
    return false;
}

void WindowDrag::follow(QPoint cursor) {
    if (m_byHand)
        m_window.move(m_pressPlace + travel(cursor));
}

} // namespace zuvo
