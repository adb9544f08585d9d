#pragma once

#include "platform/MessageBox.h"

namespace zuvo {

// A modal QMessageBox with the given title and text, shown as plain text so
// that a file name in the message is never read as markup.
class QtMessageBox : public MessageBox {
public:
    Answer show(QWidget* parent, const QString& text, const QString& title,
                Buttons buttons = Buttons::Ok) override;
};

} // namespace zuvo
