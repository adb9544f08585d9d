#pragma once

#include "playback/PanelPort.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace zuvo::test {

// The control panel as the transport and the video window see it: a list of
// row texts with a selection, the timer interval, the panel's visibility and
// the option check marks, all set and read by the test. pressPlay runs what
// the test put in onPressPlay (usually Transport::Play). The panel's window
// is a real, never shown, widget.
class FakePanel : public PanelPort {
public:
    FakePanel();
    ~FakePanel() override;

    int16_t ListIndex() const override { return index; }
    void SetListIndex(int16_t value) override;
    int32_t ListCount() const override { return static_cast<int32_t>(rows.size()); }
    QString ListText(int32_t row) const override;
    void SetTimerInterval(int milliseconds) override;
    bool PanelVisible() const override { return visible; }
    void SetPanelVisible(bool value) override;
    Options checkedOptions() const override { return options; }
    void pressPlay() override;
    QWidget* panelWidget() override { return m_widget.get(); }

    QStringList rows;
    int16_t index = -1;
    bool visible = true;
    Options options;
    int timerInterval = 0;
    std::function<void()> onPressPlay;

    int pressPlayCount = 0;
    std::vector<int16_t> indexWrites;   // every SetListIndex, in order
    std::vector<bool> visibilityWrites; // every SetPanelVisible, in order

private:
    std::unique_ptr<QWidget> m_widget;
};

} // namespace zuvo::test
