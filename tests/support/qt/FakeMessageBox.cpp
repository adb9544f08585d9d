/*
 * Stands in for the message box: each call is answered at once and logged with its answer.
 */
#include "support/qt/FakeMessageBox.h"

namespace zuvo::test {

MessageBox::Answer FakeMessageBox::show(QWidget* parent, const QString& text, const QString& title,
                                        Buttons buttons) {
    Answer answer = Answer::Ok;
    // A box without a Cancel choice answers Ok and leaves the scripted answers untouched; an
    // OkCancel box also answers Ok once they run out.
    if (buttons == Buttons::OkCancel && !answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    calls.push_back(Call{parent, text, title, buttons, answer});
    if (onShow)
        onShow(calls.back());
    return answer;
}

std::vector<QString> FakeMessageBox::texts() const {
    std::vector<QString> out;
    for (const Call& c : calls)
        out.push_back(c.text);
    return out;
}

} // namespace zuvo::test
