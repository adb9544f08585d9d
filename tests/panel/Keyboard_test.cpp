#include "support/qt/PanelFixture.h"

#include "app/Settings.h"
#include "panel/ClickLabel.h"
#include "panel/PanelButton.h"

#include <QMenu>

namespace zuvo::test {
namespace {

// The panel driven from the keyboard alone, shown and active so that its
// window shortcuts are live.
class Keyboard : public PanelFixture {
protected:
    frmControl& shown(int entries) {
        std::vector<std::string> paths;
        for (int i = 0; i < entries; ++i)
            paths.push_back("/m/e" + std::to_string(i) + ".mp3");
        frmControl& p = loadWith(paths);
        p.show();
        p.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
        p.list1()->setFocus();
        return p;
    }
    std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (const std::string& c : player().calls())
            if (c.rfind("Open:", 0) == 0)
                out.push_back(c);
        return out;
    }
    QPoint rowPoint(int row) const {
        return panel->list1()->visualRect(panel->rows()->index(row)).center();
    }
};

TEST_F(Keyboard, EnterPlaysTheSelectedRowAsADoubleClickDoes) {
    frmControl& p = shown(4);
    QWidget* vp = p.list1()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    const std::vector<std::string> byMouse = opened();
    ASSERT_EQ(byMouse, std::vector<std::string>{"Open:/m/e2.mp3"});

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& k : keys) {
        player().clearCalls();
        p.SetListIndex(2);
        QTest::keyClick(p.list1(), k.key, k.mods);
        EXPECT_EQ(opened(), byMouse) << k.key;
        EXPECT_EQ(p.ListIndex(), 2);
    }

    // Without a selection Enter plays nothing, as a double click beside the
    // rows does nothing.
    player().clearCalls();
    p.SetListIndex(-1);
    QTest::keyClick(p.list1(), Qt::Key_Return);
    EXPECT_TRUE(opened().empty());
}

TEST_F(Keyboard, MenuKeyAndShiftF10OpenTheListMenuAtTheSelectedRow) {
    frmControl& p = shown(30);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& k : keys) {
        // A row below the visible ones is scrolled into view first, so the
        // menu opens beside it rather than off the list.
        p.SetListIndex(25);
        QTest::keyClick(p.list1(), k.key, k.mods);
        ASSERT_TRUE(control<QMenu>(p, "mnpopup")->isVisible()) << k.key;
        const QRect row = p.list1()->visualRect(p.rows()->index(25));
        EXPECT_TRUE(p.list1()->viewport()->rect().intersects(row));
        EXPECT_EQ(control<QMenu>(p, "mnpopup")->pos(),
                  p.list1()->viewport()->mapToGlobal(row.bottomLeft()));
        EXPECT_FALSE(menuOpen(p, "mnPopupCustom"));
        control<QMenu>(p, "mnpopup")->hide();
        EXPECT_EQ(p.ListIndex(), 25);

        p.SetListIndex(-1);
        QTest::keyClick(p.list1(), k.key, k.mods);
        EXPECT_FALSE(control<QMenu>(p, "mnpopup")->isVisible()) << k.key;
    }
    // The menu then works from the keyboard as any menu does.
    p.SetListIndex(3);
    QTest::keyClick(p.list1(), Qt::Key_Menu);
    ASSERT_TRUE(control<QMenu>(p, "mnpopup")->isVisible());
    QTest::keyClick(control<QMenu>(p, "mnpopup"), Qt::Key_Down); // シャッフル
    QTest::keyClick(control<QMenu>(p, "mnpopup"), Qt::Key_Down); // 最も上に移動
    QTest::keyClick(control<QMenu>(p, "mnpopup"), Qt::Key_Return);
    EXPECT_FALSE(control<QMenu>(p, "mnpopup")->isVisible());
    EXPECT_EQ(p.ListText(0), QStringLiteral("e3"));
}

TEST_F(Keyboard, F10OpensTheOptionMenuAndCtrlQQuitsFromAnyControl) {
    frmControl& p = shown(2);
    for (QWidget* focus : {static_cast<QWidget*>(p.list1()), static_cast<QWidget*>(p.cmdPlay())}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F10);
        ASSERT_TRUE(control<QMenu>(p, "mnPopupCustom")->isVisible())
            << focus->objectName().toStdString();
        EXPECT_FALSE(menuOpen(p, "mnpopup"));
        // Opened under its label, where a click would have opened it.
        EXPECT_EQ(control<QMenu>(p, "mnPopupCustom")->pos(),
                  control<ClickLabel>(p, "lblCustom")
                      ->mapToGlobal(control<ClickLabel>(p, "lblCustom")->rect().bottomLeft()));
        control<QMenu>(p, "mnPopupCustom")->hide();
    }
    // An option toggles from the keyboard: the first item is タイトルバーを表示する.
    QTest::keyClick(p.list1(), Qt::Key_F10);
    QTest::keyClick(control<QMenu>(p, "mnPopupCustom"), Qt::Key_Down);
    QTest::keyClick(control<QMenu>(p, "mnPopupCustom"), Qt::Key_Return);
    EXPECT_TRUE(p.checkedOptions().Caption);

    EXPECT_EQ(exits, 0);
    QTest::keyClick(p.cmdPlay(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ReadIniValue(*state, "Caption"), "True");
}

} // namespace
} // namespace zuvo::test
