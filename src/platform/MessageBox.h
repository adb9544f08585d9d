#pragma once

#include <QString>

class QWidget;

namespace zuvo {

// Message boxes go through this so that tests can answer them.
class MessageBox {
public:
    enum class Buttons { Ok, OkCancel };
    enum class Answer { Ok, Cancel };
    virtual ~MessageBox() = default;
    virtual Answer show(QWidget* parent, const QString& text, const QString& title,
                        Buttons buttons = Buttons::Ok) = 0;
};

} // namespace zuvo
