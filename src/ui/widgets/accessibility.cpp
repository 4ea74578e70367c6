#include "ui/widgets/accessibility.h"

#include <mutex>

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/widgets/disclosure_button.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/tab_button.h"
#include "ui/widgets/toggle_switch.h"

namespace molvar::widgets {

namespace {

class SliderDescription : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderDescription(RangeSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return slider()->readoutText();
    return QAccessibleWidget::text(kind);
  }
  QVariant currentValue() const override { return slider()->value(); }
  void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toDouble()); }
  QVariant maximumValue() const override { return slider()->maximum(); }
  QVariant minimumValue() const override { return slider()->minimum(); }
  QVariant minimumStepSize() const override { return 0.01; }

 private:
  RangeSlider* slider() const { return static_cast<RangeSlider*>(widget()); }
};

class SwitchDescription : public QAccessibleWidget {
 public:
  explicit SwitchDescription(ToggleSwitch* toggle) : QAccessibleWidget(toggle, QAccessible::CheckBox) {
    addControllingSignal(QStringLiteral("toggled(bool)"));
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = static_cast<ToggleSwitch*>(widget())->isChecked();
    return state;
  }
  QStringList actionNames() const override { return {toggleAction()}; }
  void doAction(const QString& name) override {
    if (name == toggleAction() || name == pressAction()) static_cast<ToggleSwitch*>(widget())->click();
  }
};

class DisclosureDescription : public QAccessibleWidget {
 public:
  explicit DisclosureDescription(DisclosureButton* button) : QAccessibleWidget(button, QAccessible::Button) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = static_cast<DisclosureButton*>(widget())->isOpen();
    state.collapsed = !state.expanded;
    return state;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<DisclosureButton*>(widget())->click();
  }
};

class TabDescription : public QAccessibleWidget {
 public:
  explicit TabDescription(TabButton* tab)
      : QAccessibleWidget(tab,
                          tab->kind() == TabButton::Kind::tab ? QAccessible::PageTab : QAccessible::Button) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = static_cast<TabButton*>(widget())->isActive();
    state.selected = state.checked;
    return state;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<TabButton*>(widget())->click();
  }
};

QAccessibleInterface* describe(const QString& className, QObject* object) {
  if (className == QLatin1String("molvar::widgets::RangeSlider")) {
    return new SliderDescription(static_cast<RangeSlider*>(object));
  }
  if (className == QLatin1String("molvar::widgets::ToggleSwitch")) {
    return new SwitchDescription(static_cast<ToggleSwitch*>(object));
  }
  if (className == QLatin1String("molvar::widgets::DisclosureButton")) {
    return new DisclosureDescription(static_cast<DisclosureButton*>(object));
  }
  if (className == QLatin1String("molvar::widgets::TabButton")) {
    return new TabDescription(static_cast<TabButton*>(object));
  }
  return nullptr;
}

}  // namespace

void describeControlsToAssistiveTechnology() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(describe); });
}

}  // namespace molvar::widgets
