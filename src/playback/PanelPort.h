#pragma once

#include "app/Options.h"

#include <QString>
#include <cstdint>

class QWidget;

namespace zuvo {

// What the transport and the video window need of the control panel. The
// panel (frmControl) implements it; tests of the transport use a double.
class PanelPort {
public:
    virtual ~PanelPort() = default;

    // list1: the selection (-1 for none), the row count and a row's text.
    virtual int16_t ListIndex() const = 0;
    virtual void SetListIndex(int16_t index) = 0;
    virtual int32_t ListCount() const = 0;
    virtual QString ListText(int32_t row) const = 0;

    // Timer1.Interval: 0 stops the position timer.
    virtual void SetTimerInterval(int milliseconds) = 0;

    // The panel's Visible.
    virtual bool PanelVisible() const = 0;
    virtual void SetPanelVisible(bool visible) = 0;

    // The six option check marks as they stand now.
    virtual Options checkedOptions() const = 0;

    // Presses cmdPlay (runs its Click handler at once).
    virtual void pressPlay() = 0;

    // The panel's window, as owner and for placement.
    virtual QWidget* panelWidget() = 0;
};

} // namespace zuvo
