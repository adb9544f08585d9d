/*
 * Presents the panel to assistive tools through Qt's accessibility layer. A factory, installed
 * once for the process, wraps bars as read-only sliders and click labels as pressable buttons.
 * namePanelControls finds the controls by object name, names them and attaches a watcher to both
 * bars. When a bar's label moves or resizes, the watcher announces the percentage from barValue,
 * the same figure the slider returns. The controls must therefore exist, with their object names
 * set, before namePanelControls runs.
 */
#include "panel/PanelAccessibility.h"

#include "panel/BarFrame.h"
#include "panel/ClickLabel.h"
#include "panel/PanelButton.h"
#include "panel/PositionBar.h"
#include "panel/frmControl.h"
#include "ui/Twips.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QListView>
#include <QPointer>

#include <cmath>

namespace zuvo {

namespace {

// A bar's value in percent: the share of the medium played, or the volume.
int barValue(const BarFrame* bar) {
    // The bar must be a direct child of the panel; under any other parent its value reads 0.
    const auto* panel = qobject_cast<const frmControl*>(bar->parentWidget());
    if (!panel)
        return 0;
    double share = 0.0;
    // The played share is read back from the label's width, so it moves in whole pixels, while the
    // volume share comes from the panel's level and not from the label.
    if (bar->objectName() == QLatin1String("picPosition"))
        share = Twips::fromPixels(bar->label()->width()) / PositionBar::FrameWidth;
    else if (bar->objectName() == QLatin1String("picVolumeFrm"))
        share = panel->volumeLevel() / 255.0;
    // The label can be wider than its frame, so the share is clamped before rounding. A volume
    // level of 128 gives 128 / 255 = 0.502, reported as 50.
    return static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 100.0));
}

class BarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarAccessible(BarFrame* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    // Qt finds the value methods only through this lookup. The cast to the second base matters:
    // its address differs from that of the whole object, and Qt turns the void pointer straight
    // back into that type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QStringLiteral("%1%").arg(value());
        return QAccessibleWidget::text(t);
    }

    // The bars are set by pointing; assistive tools read them.
    QVariant currentValue() const override { return value(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    int value() const { return barValue(static_cast<const BarFrame*>(widget())); }
};

// The red labels stand in for title-bar buttons, and are presented as
// buttons that can be pressed.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(ClickLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    // Emits the label's own signal, so a tool's press reaches the same slots as a mouse click
    // without passing through the mouse handlers.
    void doAction(const QString& action) override {
        if (action == pressAction())
            emit static_cast<ClickLabel*>(widget())->clicked();
    }
};

// Returning null leaves the object to Qt's other factories. The widget check and the exact class
// name are what make the static casts below valid.
QAccessibleInterface* panelFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(BarFrame::staticMetaObject.className()))
        return new BarAccessible(static_cast<BarFrame*>(object));
    if (className == QLatin1String(ClickLabel::staticMetaObject.className()))
        return new LabelAccessible(static_cast<ClickLabel*>(object));
    return nullptr;
}

// Tells assistive tools that a bar's value changed when its label moves or
// is resized, which is how the bars show their values.
class BarWatcher : public QObject {
public:
    // The bar is the watcher's parent and deletes it. The filter sits on the label because the
    // label's geometry is what changes with the value.
    BarWatcher(BarFrame* bar) : QObject(bar), m_bar(bar) { bar->label()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
            QAccessible::isActive()) {
            QAccessibleValueChangeEvent change(m_bar, barValue(m_bar));
            QAccessible::updateAccessibility(&change);
        }
        // The label still has to handle its own move and resize.
        return false;
    }

private:
    BarFrame* m_bar;
};

} // namespace

void namePanelControls(frmControl& panel) {
    // A local static runs its initialiser once, however many panels are named.
    static const bool installed = [] {
        QAccessible::installFactory(panelFactory);
        return true;
    }();
    (void)installed;

    const struct {
        const char* control;
        QString name;
    } names[] = {
        {"list1", QStringLiteral("プレイリスト")},   {"picPosition", QStringLiteral("再生位置")},
        {"picVolumeFrm", QStringLiteral("音量")},    {"cmdReverse", QStringLiteral("前へ")},
        {"cmdShuffle", QStringLiteral("停止")},      {"cmdPlay", QStringLiteral("再生")},
        {"cmdForward", QStringLiteral("次へ")},      {"cmdDel", QStringLiteral("削除")},
        {"cmdDown", QStringLiteral("下へ")},         {"cmdUp", QStringLiteral("上へ")},
        {"lblCustom", QStringLiteral("オプション")}, {"lblHelp", QStringLiteral("ヘルプ")},
        {"lblMin", QStringLiteral("最小化")},        {"lblEnd", QStringLiteral("終了")},
    };
    // An entry without a matching widget is skipped.
    for (const auto& n : names)
        if (auto* control = panel.findChild<QWidget*>(QString::fromLatin1(n.control)))
            control->setAccessibleName(n.name);
    // Call this once per panel: each call adds new watchers, and two on one bar would announce
    // each change twice.
    for (const char* bar : {"picPosition", "picVolumeFrm"})
        if (auto* frame = panel.findChild<BarFrame*>(QString::fromLatin1(bar)))
            new BarWatcher(frame);
}

} // namespace zuvo
