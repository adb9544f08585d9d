/*
 * Drives the about box through its widgets, with a fake opener that records each link target and
 * answers with a result the test can set. Captions, fonts and geometry are read once the box is
 * shown; links are tested with simulated mouse events on the labels, after which the recorded
 * targets are compared. The last test runs the box modally and ends it from a timer, because
 * exec() doesn't return until the box closes.
 */
#include "shell/FAbout.h"

#include "support/qt/FakeShellOpener.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace zuvo::test {
namespace {

// Only the major number is followed by a dot; minor and patch are written side by side without
// padding. 2, 1, 10 gives "2.110", and 2, 11, 0 would give the same, so the caption can't be split
// back into its numbers.
TEST(FAboutTest, VersionCaptionJoinsMinorAndPatchWithoutASeparator) {
    struct Case {
        int major, minor, patch;
        const char* caption;
    };
    const Case cases[] = {{1, 0, 6, "Ver. 1.06"},
                          {2, 1, 10, "Ver. 2.110"},
                          {0, 1, 0, "Ver. 0.10"},
                          {10, 20, 30, "Ver. 10.2030"}};
    for (const Case& c : cases)
        EXPECT_EQ(FAbout::versionCaption(c.major, c.minor, c.patch), QString(c.caption));
}

TEST(FAboutTest, ShowsTheBuildsVersionAndMakerSettings) {
    FakeShellOpener opener;
    FAbout about(opener, nullptr);
    about.show();
    EXPECT_EQ(about.lblVer()->text(),
              FAbout::versionCaption(ZUVO_VERSION_MAJOR, ZUVO_VERSION_MINOR, ZUVO_VERSION_PATCH));
    EXPECT_EQ(about.label1()->text(), QString::fromUtf8(ZUVO_MAKER_NAME));
    EXPECT_EQ(about.lblURL()->text(), QString::fromUtf8(ZUVO_MAKER_URL));
    EXPECT_EQ(about.lblMail()->text(), QString::fromUtf8(ZUVO_MAKER_MAIL));
    // The label shows the bare address; the "mailto:" prefix is added only when the click is
    // passed on.
    EXPECT_FALSE(about.lblMail()->text().startsWith("mailto:"));
}

TEST(FAboutTest, LayoutFontsAndPlace) {
    FakeShellOpener opener;
    FAbout about(opener, nullptr);
    about.show();
    EXPECT_EQ(about.windowTitle(), "ABOUT");
    EXPECT_TRUE(about.windowFlags() & Qt::Tool);
    // Equal minimum and maximum sizes keep the user from resizing the box, which the fixed widget
    // rectangles below rely on.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    // With several screens the primary one needn't start at 0,0, so the place is measured from its
    // own corner.
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    EXPECT_EQ(about.geometry(), QRect(origin + QPoint(325, 123), QSize(312, 150)));
    EXPECT_EQ(about.lblVer()->geometry(), QRect(172, 40, 81, 21));
    EXPECT_DOUBLE_EQ(about.lblVer()->font().pointSizeF(), 14.25);
    EXPECT_EQ(about.cmdOK()->geometry(), QRect(252, 124, 57, 25));
    for (QLabel* link : {about.lblURL(), about.lblMail()}) {
        EXPECT_TRUE(link->font().underline());
        EXPECT_DOUBLE_EQ(link->font().pointSizeF(), 9);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        // The link colour is compared with the label's own Highlight colour rather than a fixed
        // value, so the check holds under different colour schemes.
        EXPECT_EQ(link->palette().color(QPalette::WindowText),
                  link->palette().color(QPalette::Highlight));
        // A QLabel left to guess would render text that looks like markup; plain text shows the
        // maker's settings character for character.
        EXPECT_EQ(link->textFormat(), Qt::PlainText);
    }
    const auto labels = about.findChildren<QLabel*>();
    // This caption and the mail line are looked up by their text, so rewording either one makes
    // the search return end() and the assertion after it fail.
    const auto big =
        std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Zuvo"; });
    ASSERT_NE(big, labels.end());
    EXPECT_DOUBLE_EQ((*big)->font().pointSizeF(), 21.75);
    const auto mailMe = std::find_if(labels.begin(), labels.end(),
                                     [](QLabel* l) { return l->text() == "Mail me, Please!!"; });
    ASSERT_NE(mailMe, labels.end());
    // The maker's name and the mail line show whole, clear of the links beside them.
    for (auto [text, link] :
         {std::pair{about.label1(), about.lblURL()}, {*mailMe, about.lblMail()}}) {
        // A width of at least the size hint means the text isn't cut off. QRect::right() is x +
        // width - 1, the last pixel column, and it may reach the link's first column but not pass
        // it.
        EXPECT_GE(text->width(), text->sizeHint().width()) << text->text().toStdString();
        EXPECT_GE(text->x(), 0);
        EXPECT_LE(text->geometry().right(), link->x()) << text->text().toStdString();
    }
}

TEST(FAboutTest, LinkClicksHandTheLabelTextToTheOpenerAndKeepTheBoxOpen) {
    FakeShellOpener opener;
    FAbout about(opener, nullptr);
    about.show();
    // The texts are replaced after the box is built, so the targets below show that a click reads
    // the label at that moment instead of a value stored earlier.
    about.lblURL()->setText("https://example.net/a?b=c");
    about.lblMail()->setText("someone@example.net");

    QTest::mouseClick(about.lblURL(), Qt::LeftButton);
    QTest::mouseClick(about.lblMail(), Qt::LeftButton);
    // A right click, and a press released off the label, open nothing.
    QTest::mouseClick(about.lblURL(), Qt::RightButton);
    // The release at -5,-5 lies outside the label, so this press is abandoned and must not count
    // as a click.
    QTest::mousePress(about.lblMail(), Qt::LeftButton);
    QTest::mouseRelease(about.lblMail(), Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(opener.targets,
              (std::vector<QString>{"https://example.net/a?b=c", "mailto:someone@example.net"}));
    EXPECT_TRUE(about.isVisible());

    // A refused link changes nothing either.
    opener.result = false;
    // The opener is still asked, hence a third target, but its refusal neither closes the box nor
    // hides it.
    QTest::mouseClick(about.lblURL(), Qt::LeftButton);
    EXPECT_EQ(opener.targets.size(), 3u);
    EXPECT_TRUE(about.isVisible());
}

TEST(FAboutTest, ModalUntilOkOrTheCloseButton) {
    FakeShellOpener opener;
    for (bool useOk : {true, false}) {
        FAbout about(opener, nullptr);
        bool modal = false;
        // The timer has to be set before exec(), which blocks; with a delay of 0 it fires once the
        // dialog's own event loop runs. Modality is recorded inside the callback because the box
        // is no longer modal after exec() returns. Each round builds a new box, so one way of
        // closing can't affect the other.
        QTimer::singleShot(0, &about, [&] {
            modal = QApplication::activeModalWidget() == &about;
            if (useOk)
                about.cmdOK()->click();
            else
                about.close();
        });
        about.exec();
        EXPECT_TRUE(modal);
        EXPECT_FALSE(about.isVisible());
    }
}

} // namespace
} // namespace zuvo::test
