#include "platform/qt/FirstPaint.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zuvo {
namespace {

// Notes each of its paints, and the calls it sees, in the order they come.
class PaintLog : public QWidget {
public:
    std::vector<char> log;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        log.push_back('p');
    }
};

// Called once, after the first paint is done, and never before the widget
// paints; later paints call nothing.
TEST(FirstPaint, CallsOnceAfterTheFirstPaintIsDone) {
    PaintLog widget;
    widget.resize(40, 30);
    afterFirstPaint(widget, [&widget] { widget.log.push_back('c'); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.log.empty());

    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(std::count(widget.log.begin(), widget.log.end(), 'c') == 1);
    ASSERT_FALSE(widget.log.empty());
    EXPECT_EQ(widget.log.front(), 'p');

    const auto paintsBefore = std::count(widget.log.begin(), widget.log.end(), 'p');
    widget.repaint();
    widget.update();
    // The update's paint, and any call it would post.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GT(std::count(widget.log.begin(), widget.log.end(), 'p'), paintsBefore);
    EXPECT_EQ(std::count(widget.log.begin(), widget.log.end(), 'c'), 1);
}

// A widget gone before its first paint takes the call with it.
TEST(FirstPaint, AWidgetGoneBeforeItsPaintCallsNothing) {
    bool called = false;
    {
        PaintLog widget;
        afterFirstPaint(widget, [&called] { called = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace zuvo
