/*
 * Opens real message boxes and answers them from a ModalDriver, which is set up before show()
 * because show() returns only once the box is closed. While the box is open, look() copies what it
 * displays into a Seen; the checks run afterwards on that copy, together with the answer that
 * show() returned.
 */
#include "platform/qt/QtMessageBox.h"
#include "support/qt/ModalDriver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

using test::ModalDriver;

struct Seen {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QString shownText; // what the label displays
    QMessageBox::StandardButtons buttons;
    QString cancelText;
};

// Copies values instead of keeping the box, which may be gone when the checks run.
Seen look(QMessageBox* box) {
    Seen s;
    s.title = box->windowTitle();
    s.text = box->text();
    s.format = box->textFormat();
    // This is the object name Qt gives the label inside the box. If it is not found, shownText
    // stays empty and the plain text test fails.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        s.shownText = label->text();
    s.buttons = box->standardButtons();
    // button() gives null for a box without Cancel, so cancelText stays empty in the Ok cases.
    if (QAbstractButton* cancel = box->button(QMessageBox::Cancel))
        s.cancelText = cancel->text();
    return s;
}

TEST(QtMessageBox, ShowsTitleTextAndButtonsAndAnswersTheButtonPressed) {
    struct Case {
        MessageBox::Buttons buttons;
        QMessageBox::StandardButton press; // NoButton: Escape
        MessageBox::Answer answer;
        QMessageBox::StandardButtons shown;
    } cases[] = {
        {MessageBox::Buttons::Ok, QMessageBox::Ok, MessageBox::Answer::Ok, QMessageBox::Ok},
        {MessageBox::Buttons::Ok, QMessageBox::NoButton, MessageBox::Answer::Ok, QMessageBox::Ok},
        {MessageBox::Buttons::OkCancel, QMessageBox::Ok, MessageBox::Answer::Ok,
         QMessageBox::Ok | QMessageBox::Cancel},
        {MessageBox::Buttons::OkCancel, QMessageBox::Cancel, MessageBox::Answer::Cancel,
         QMessageBox::Ok | QMessageBox::Cancel},
        {MessageBox::Buttons::OkCancel, QMessageBox::NoButton, MessageBox::Answer::Cancel,
         QMessageBox::Ok | QMessageBox::Cancel},
    };
    QWidget owner;
    for (const Case& c : cases) {
        Seen seen;
        ModalDriver<QMessageBox> driver([&](QMessageBox* box) {
            seen = look(box);
            // Escape presses the box's escape button. With Ok alone that is the only button, so
            // the answer is Ok; with Ok and Cancel it is Cancel.
            if (c.press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        QtMessageBox mb;
        const auto answer = mb.show(&owner, QStringLiteral("a.zvlを削除します。"),
                                    QStringLiteral("Zuvo"), c.buttons);
        ASSERT_TRUE(driver.seen());
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.title, QStringLiteral("Zuvo"));
        EXPECT_EQ(seen.text, QStringLiteral("a.zvlを削除します。"));
        EXPECT_EQ(seen.buttons, c.shown);
        if (c.buttons == MessageBox::Buttons::OkCancel) {
            EXPECT_EQ(seen.cancelText, QStringLiteral("キャンセル"));
        }
    }
}

// A file name with markup in it is shown as it is, not interpreted.
TEST(QtMessageBox, ShowsTextAsPlainText) {
    // Read as rich text, this would display a bold x followed by "&.zvl", so the label's text and
    // the format are both compared.
    const QString text = QStringLiteral("<b>x</b>&amp;.zvlを削除します。");
    Seen seen;
    ModalDriver<QMessageBox> driver([&](QMessageBox* box) {
        seen = look(box);
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBox().show(nullptr, text, QStringLiteral("Zuvo"));
    ASSERT_TRUE(driver.seen());
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.shownText, text);
}

} // namespace
} // namespace zuvo
