/*
 * Holds the panel's state in plain members and logs index and visibility writes even when the
 * value repeats, so redundant writes show up too.
 */
#include "support/qt/FakePanel.h"

namespace zuvo::test {

FakePanel::FakePanel() : m_widget(std::make_unique<QWidget>()) {}

FakePanel::~FakePanel() = default;

void FakePanel::SetListIndex(int16_t value) {
    index = value;
    indexWrites.push_back(value);
}

QString FakePanel::ListText(int32_t row) const {
    // A row of -1, the initial index, gives an empty string.
    return row >= 0 && row < rows.size() ? rows.at(row) : QString();
}

void FakePanel::SetTimerInterval(int milliseconds) {
    timerInterval = milliseconds;
}

void FakePanel::SetPanelVisible(bool value) {
    visible = value;
    visibilityWrites.push_back(value);
}

void FakePanel::pressPlay() {
    ++pressPlayCount;
    if (onPressPlay)
        onPressPlay();
}

} // namespace zuvo::test
