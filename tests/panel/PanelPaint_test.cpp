#include "support/qt/PanelFixture.h"

#include "panel/PanelArt.h"

#include <QImage>
#include <QRegion>

namespace zuvo::test {
namespace {

using PanelPaint = PanelFixture;

// The background is made afresh for each part painted: a part shows what
// the whole panel shows there, wherever it starts and ends (the grain's rows,
// the logo, the window's colour beside the art, the border).
TEST_F(PanelPaint, APartPaintedAloneShowsWhatTheWholePanelShows) {
    frmControl& p = load();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QImage whole(p.size(), QImage::Format_RGB32);
    whole.fill(Qt::white);
    p.render(&whole);
    // The grain and the logo as the picture of a scaled screen has them.
    const QRect logo(0, 0, 60, 20);
    EXPECT_TRUE(
        whole.copy(logo.translated(1, 1)) ==
        PanelArt::background(1.0).toImage().convertToFormat(QImage::Format_RGB32).copy(logo));
    const struct {
        const char* what;
        QRect area;
    } parts[] = {
        {"the logo's corner", QRect(0, 0, 30, 10)},
        {"rows across strips", QRect(0, 100, p.width(), 40)},
        // Not the last pixel of the border: the toolkit's line ends there
        // on another pixel when painted alone.
        {"beside the art", QRect(p.width() - 9, 0, 9, p.height() - 1)},
        {"the bottom rows", QRect(0, p.height() - 13, p.width(), 13)},
        {"one pixel", QRect(150, 200, 1, 1)},
        {"a label over the art", p.findChild<QWidget*>(QStringLiteral("lblCustom"))->geometry()},
    };
    for (const auto& part : parts) {
        QImage alone(part.area.size(), QImage::Format_RGB32);
        alone.fill(Qt::white);
        p.render(&alone, QPoint(), QRegion(part.area));
        EXPECT_TRUE(alone == whole.copy(part.area)) << part.what;
    }
}

} // namespace
} // namespace zuvo::test
