#include "platform/qt/QtMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace zuvo {

MessageBox::Answer QtMessageBox::show(QWidget* parent, const QString& text, const QString& title,
                                      Buttons buttons) {
    const bool withCancel = buttons == Buttons::OkCancel;
    QMessageBox box(QMessageBox::NoIcon, title, text,
                    withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Zuvo speaks Japanese whatever the toolkit's own translations are.
    if (withCancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the close button answer Cancel where there is one.
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    box.exec();
    if (withCancel && box.clickedButton() != box.button(QMessageBox::Ok))
        return Answer::Cancel;
    return Answer::Ok;
}

} // namespace zuvo
