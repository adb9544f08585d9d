/*
 * Reads the panel as a screen reader would, through the interfaces Qt hands out for each widget.
 * Controls are fetched by object name from a panel the fixture loads, and are then asked for their
 * name, role, press action or value. The press test and the walk over the window's children need
 * the window exposed first, because they depend on what is visible. The value test never shows the
 * panel and changes the volume level and the position label directly.
 */
#include "support/qt/PanelFixture.h"

#include "panel/BarFrame.h"
#include "panel/ClickLabel.h"
#include "panel/PanelButton.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMenu>

namespace zuvo::test {
namespace {

using Accessibility = PanelFixture;

// Gives null when Qt has no interface for the object. Qt keeps ownership of the result, so callers
// must not delete it.
QAccessibleInterface* accessible(QObject* control) {
    return QAccessible::queryAccessibleInterface(control);
}

TEST_F(Accessibility, EveryControlIsNamedForWhatItDoes) {
    frmControl& p = loadWith({"/m/a.mp3", "/m/b.mp3"});
    const struct {
        QWidget* control;
        const char* name;
        QAccessible::Role role;
    } cases[] = {
        {p.cmdReverse(), "前へ", QAccessible::Button},
        {p.cmdShuffle(), "停止", QAccessible::Button},
        {p.cmdPlay(), "再生", QAccessible::Button},
        {p.cmdForward(), "次へ", QAccessible::Button},
        {control<PanelButton>(p, "cmdDel"), "削除", QAccessible::Button},
        {control<PanelButton>(p, "cmdDown"), "下へ", QAccessible::Button},
        {control<PanelButton>(p, "cmdUp"), "上へ", QAccessible::Button},
        {control<ClickLabel>(p, "lblCustom"), "オプション", QAccessible::Button},
        {control<ClickLabel>(p, "lblHelp"), "ヘルプ", QAccessible::Button},
        {control<ClickLabel>(p, "lblMin"), "最小化", QAccessible::Button},
        {control<ClickLabel>(p, "lblEnd"), "終了", QAccessible::Button},
        {control<BarFrame>(p, "picPosition"), "再生位置", QAccessible::Slider},
        {control<BarFrame>(p, "picVolumeFrm"), "音量", QAccessible::Slider},
        {p.list1(), "プレイリスト", QAccessible::List},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* a = accessible(c.control);
        // A fatal check, since the next lines dereference the pointer.
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(a->role(), c.role) << c.name;
    }

    // Whatever the panel shows gets a name: a control added later without
    // one shows up here.
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QAccessibleInterface* window = accessible(&p);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Zuvo"));
    int named = 0;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        // Hidden children and children that are not widgets are passed over, so neither needs a
        // name.
        if (!child || child->state().invisible || !child->object()->isWidgetType())
            continue;
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty())
            << child->object()->objectName().toStdString();
        ++named;
    }
    // Guards against a walk that finds nothing and so passes: the table has 14 controls, and at
    // least that many visible children must have been checked.
    EXPECT_GE(named, static_cast<int>(std::size(cases)));
}

TEST_F(Accessibility, TheLabelsPressAsTheirClickDoes) {
    frmControl& p = load();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QAccessibleActionInterface* custom =
        accessible(control<ClickLabel>(p, "lblCustom"))->actionInterface();
    ASSERT_NE(custom, nullptr);
    custom->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(control<QMenu>(p, "mnPopupCustom")->isVisible());
    // Closed again so that no popup is open while the next label is pressed.
    control<QMenu>(p, "mnPopupCustom")->hide();
    accessible(control<ClickLabel>(p, "lblEnd"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(exits, 1);
}

TEST_F(Accessibility, TheBarsReportTheirValuesInPercent) {
    frmControl& p = load();
    QAccessibleValueInterface* volume =
        accessible(control<BarFrame>(p, "picVolumeFrm"))->valueInterface();
    QAccessibleValueInterface* position =
        accessible(control<BarFrame>(p, "picPosition"))->valueInterface();
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(volume->minimumValue().toInt(), 0);
    EXPECT_EQ(volume->maximumValue().toInt(), 100);
    // The fixture's device starts at full volume, nothing plays yet.
    EXPECT_EQ(volume->currentValue().toInt(), 100);
    EXPECT_EQ(position->currentValue().toInt(), 0);
    EXPECT_EQ(accessible(control<BarFrame>(p, "picPosition"))->text(QAccessible::Value),
              QStringLiteral("0%"));

    // Levels run from 0 to 255. Level 128 is 50.2 percent, so the tolerance of 1 accepts either
    // way of rounding.
    const struct { int level, percent; } levels[] = {{0, 0}, {128, 50}, {255, 100}};
    for (const auto& l : levels) {
        p.setVolumeLevel(l.level);
        EXPECT_NEAR(volume->currentValue().toInt(), l.percent, 1) << l.level;
    }
    // No player is involved here: the reported position comes from the label's width relative to
    // the bar's inner area. Halving an odd width drops half a pixel, hence the tolerance below.
    control(p, "lblPosition")
        ->resize(control<BarFrame>(p, "picPosition")->inner()->width() / 2,
                 control(p, "lblPosition")->height());
    EXPECT_NEAR(position->currentValue().toInt(), 50, 1);
}

} // namespace
} // namespace zuvo::test
