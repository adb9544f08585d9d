/*
 * Lays out a fixed-size dialog by hand from twip measures and hands the text of two of its labels
 * to the opener when they are clicked. The constructor places everything, then Form_Load puts the
 * built-in version over the text first given to the version label. A QLabel has no clicked signal,
 * so the dialog installs itself as event filter on both links and eventFilter turns a mouse
 * release into the matching click method. The opener is kept by reference and must outlive the
 * dialog.
 */
#include "shell/FAbout.h"

#include "platform/ShellOpener.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace zuvo {

namespace {

QLabel* label(QWidget* parent, const QString& text, const QRect& at) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setGeometry(at);
    return l;
}

// A text wider than its place grows leftwards, so it never runs under the
// link labels beside it; right is where the design's label ends.
void keepClearOfTheLinks(QLabel* l, int right = -1) {
    // A negative right stands for the label's own edge. QRect::right() is the last column inside,
    // hence the + 1: x 20 and width 86 give 105, so the edge is 106.
    if (right < 0)
        right = l->geometry().right() + 1;
    const int wide = l->sizeHint().width();
    // With right at 106, a label at x 20 that needs 100 pixels moves to x 6. The start stops at 0,
    // so the first letters stay in view.
    if (l->x() + wide > right)
        l->setGeometry(std::max(0, right - wide), l->y(), wide, l->height());
}

void makeLink(QLabel* l) {
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    l->setPalette(palette);
    QFont font = zuvoFont(9, false);
    font.setUnderline(true);
    l->setFont(font);
    l->setCursor(Qt::PointingHandCursor);
}

} // namespace

FAbout::FAbout(ShellOpener& opener, QWidget* owner)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_opener(opener) {
    setWindowTitle(QStringLiteral("ABOUT"));
    setFont(zuvoFont(9, false));

    m_label2 = label(this, QStringLiteral("Zuvo"), Twips::rect(1020, 420, 1215, 495));
    m_label2->setFont(zuvoFont(21.75, false));
    m_lblVer = label(this, QStringLiteral("Ver.1.00"), Twips::rect(2580, 600, 1215, 315));
    m_lblVer->setFont(zuvoFont(14.25, false));
    m_label1 = label(this, QString::fromUtf8(ZUVO_MAKER_NAME), Twips::rect(540, 1320, 1005, 180));
    m_label1->adjustSize();
    // After adjustSize the label's own edge is merely where its text ends, so the limit has to be
    // passed in.
    keepClearOfTheLinks(m_label1, Twips::position(1545));
    m_lblURL = label(this, QString::fromUtf8(ZUVO_MAKER_URL), Twips::rect(1740, 1320, 2655, 180));
    makeLink(m_lblURL);
    m_label4 = label(this, QStringLiteral("Mail me, Please!!"), Twips::rect(300, 1620, 1290, 180));
    keepClearOfTheLinks(m_label4);
    m_lblMail = label(this, QString::fromUtf8(ZUVO_MAKER_MAIL), Twips::rect(1740, 1620, 1650, 180));
    makeLink(m_lblMail);
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setGeometry(Twips::rect(3780, 1860, 855, 375));

    m_lblURL->installEventFilter(this);
    m_lblMail->installEventFilter(this);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // A fixed place on the screen for the client area, not centred on the owner.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Screen geometry is in desktop coordinates, so the corner is added to stay on the owner's
    // screen: on one that starts at x 1920 the dialog moves right by 1920.
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    setGeometry(Twips::rect(4875, 1845, 4680, 2250).translated(origin));
    setFixedSize(Twips::length(4680), Twips::length(2250));

    Form_Load();
}

QString FAbout::versionCaption(int major, int minor, int patch) {
    // There is no dot before the patch number: 1, 2, 3 gives "Ver. 1.23".
    return QStringLiteral("Ver. %1.%2%3").arg(major).arg(minor).arg(patch);
}

void FAbout::Form_Load() {
    m_lblVer->setText(versionCaption(ZUVO_VERSION_MAJOR, ZUVO_VERSION_MINOR, ZUVO_VERSION_PATCH));
}

void FAbout::lblURL_Click() {
    m_opener.open(m_lblURL->text());
}

void FAbout::lblMail_Click() {
    m_opener.open(QStringLiteral("mailto:") + m_lblMail->text());
}

bool FAbout::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_lblURL || watched == m_lblMail) &&
        event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* link = static_cast<QLabel*>(watched);
        // The label pressed also receives the release when the pointer has left it, so the test of
        // the rectangle lets a user drag off the link to cancel.
        if (mouse->button() == Qt::LeftButton &&
            link->rect().contains(mouse->position().toPoint())) {
            if (watched == m_lblURL)
                lblURL_Click();
            else
                lblMail_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zuvo
