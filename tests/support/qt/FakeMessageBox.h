#pragma once

#include "platform/MessageBox.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace zuvo::test {

// Answers message boxes from a script instead of showing them.
// An OK+Cancel box takes the next answer from `answers` (OK once the queue is
// empty); an OK box can only be answered OK and takes nothing from the queue.
class FakeMessageBox : public MessageBox {
public:
    struct Call {
        QWidget* parent;
        QString text;
        QString title;
        Buttons buttons;
        Answer answer;
    };

    Answer show(QWidget* parent, const QString& text, const QString& title,
                Buttons buttons = Buttons::Ok) override;

    // Texts of the boxes shown so far, in order.
    std::vector<QString> texts() const;
    const Call& last() const { return calls.back(); }

    std::deque<Answer> answers;
    std::vector<Call> calls;
    // Runs while a box is "open", before it answers (e.g. to check state).
    std::function<void(const Call&)> onShow;
};

} // namespace zuvo::test
