/*
 * Describes the application's own controls to Qt's accessibility layer: their role, state, texts
 * and the actions a screen reader can trigger. A factory picks the description, looking first at
 * two dynamic properties on the widget and then at the class name. State and values are not copied
 * into the descriptions but read from the widget when asked, and actions go back to it as a click,
 * a new value or an opened popup. The two setters at the end write those properties and install
 * the factory themselves, so they need no setup call before them.
 */
#include "ui/widgets/accessibility.h"

#include <mutex>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/widgets/choice_box.h"
#include "ui/widgets/disclosure_button.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/stat_figure.h"
#include "ui/widgets/tab_button.h"
#include "ui/widgets/toggle_switch.h"

namespace molvar::widgets {

namespace {

// The absence of this property has a meaning of its own: a widget without it is not a marked
// button, while one carrying false is a checkable button that is off.
constexpr const char* kActiveMark = "molvarAccessiblyActive";
constexpr const char* kRoleMark = "molvarAccessibleRole";

// Besides the usual widget description, the slider offers Qt's value interface, through which a
// client reads the range and moves the slider.
class SliderDescription : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderDescription(RangeSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The result travels as `void*`, so the cast to the exact base is essential. That base does
    // not lie at the start of the object, and a plain `this` would give the caller a wrong
    // address.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text kind) const override {
    // The value is spoken as the slider's own readout text rather than as the bare number.
    if (kind == QAccessible::Value) return slider()->readoutText();
    return QAccessibleWidget::text(kind);
  }
  QVariant currentValue() const override { return slider()->value(); }
  // A variant that cannot be converted to a number arrives as 0.
  void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toDouble()); }
  QVariant maximumValue() const override { return slider()->maximum(); }
  QVariant minimumValue() const override { return slider()->minimum(); }
  QVariant minimumStepSize() const override { return 0.01; }

 private:
  // The constructor accepts nothing but a RangeSlider, which is what makes this unchecked cast
  // valid. The other descriptions rely on the same rule.
  RangeSlider* slider() const { return static_cast<RangeSlider*>(widget()); }
};

class SwitchDescription : public QAccessibleWidget {
 public:
  explicit SwitchDescription(ToggleSwitch* toggle) : QAccessibleWidget(toggle, QAccessible::CheckBox) {
    // Qt reports the objects that receive this signal as controlled by the switch.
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
    // The action list names just the toggle, but a press is accepted too. Going through `click`
    // makes the change take the same path as a user's click.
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
    // Derived from `expanded`, so exactly one of the two flags is set.
    state.collapsed = !state.expanded;
    return state;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<DisclosureButton*>(widget())->click();
  }
};

// Serves both kinds of TabButton. The role is fixed from the kind when the description is made,
// while the active state is read afresh on each query.
class TabDescription : public QAccessibleWidget {
 public:
  explicit TabDescription(TabButton* tab)
      : QAccessibleWidget(tab,
                          tab->kind() == TabButton::Kind::tab ? QAccessible::PageTab : QAccessible::Button) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = static_cast<TabButton*>(widget())->isActive();
    // Reported both as checked and as selected, so the active tab is recognised by clients that
    // look at either flag.
    state.selected = state.checked;
    return state;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<TabButton*>(widget())->click();
  }
};

// Qt names a drop-down on Linux by the entry it shows, so a screen reader says "1.0×" and never what is
// chosen there. The label is its name and the entry its value.
class ChoiceDescription : public QAccessibleWidget {
 public:
  explicit ChoiceDescription(ChoiceBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
    addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
  }
  QString text(QAccessible::Text kind) const override {
    // Returned as it is, without a fallback: a box that was given no accessible name is announced
    // with an empty one.
    if (kind == QAccessible::Name) return box()->accessibleName();
    if (kind == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.hasPopup = true;
    return state;
  }
  QStringList actionNames() const override { return {showMenuAction()}; }
  void doAction(const QString& name) override {
    if (name == showMenuAction() || name == pressAction()) box()->showPopup();
  }

 private:
  ChoiceBox* box() const { return static_cast<ChoiceBox*>(widget()); }
};

// A figure of the statistics is one piece of text to a screen reader: its label, then its number. The
// two painted labels inside it are not listed apart.
class FigureDescription : public QAccessibleWidget {
 public:
  explicit FigureDescription(StatFigure* figure) : QAccessibleWidget(figure, QAccessible::StaticText) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return widget()->accessibleName();
    // The number is also offered as the description, for clients that do not read the value of
    // static text.
    if (kind == QAccessible::Value || kind == QAccessible::Description)
      return static_cast<StatFigure*>(widget())->valueText();
    return QAccessibleWidget::text(kind);
  }
  // This and the next two overrides must agree: no children, no child at any index, and no index
  // for any child. Together they make the figure a leaf.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// The theme's buttons, and any button marked active by what it stands for: checkable while it carries
// the mark (read each time, so a mark set after the description was made still counts).
class ButtonDescription : public QAccessibleWidget {
 public:
  explicit ButtonDescription(QWidget* button) : QAccessibleWidget(button, QAccessible::Button) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const QVariant mark = widget()->property(kActiveMark);
    auto* button = qobject_cast<QAbstractButton*>(widget());
    // The mark takes precedence over the button's own checked state, which counts only when there
    // is no mark.
    if (mark.isValid()) {
      state.checkable = true;
      state.checked = mark.toBool();
    } else if (button && button->isCheckable()) {
      state.checkable = true;
      state.checked = button->isChecked();
    }
    if (button && button->isDown()) state.pressed = true;
    return state;
  }
  QString text(QAccessible::Text kind) const override {
    // The visible text stands in for the name just when no accessible name was set, so an explicit
    // name is never hidden by it.
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      if (auto* button = qobject_cast<QAbstractButton*>(widget())) return button->text();
    }
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction() && name != toggleAction()) return;
    // The mark can sit on any QWidget. For one that is not a QAbstractButton the cast gives null
    // and the action does nothing.
    if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
  }
};

// Qt calls this with the object's class name and, while no description is returned, with the names
// of its base classes. A subclass of a control listed here is therefore described like its base.
// The static casts are valid because the name has just been compared.
QAccessibleInterface* describe(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // Tested before everything else, so a widget marked active is described as a button even if it
  // also has a role mark or is one of the classes below.
  if (widget && (widget->property(kActiveMark).isValid() ||
                 className == QLatin1String("molvar::widgets::IconButton"))) {
    return new ButtonDescription(widget);
  }
  // An explicit role replaces the description by class, so the extra state, texts and actions of
  // the classes above do not apply to such a widget.
  if (widget && widget->property(kRoleMark).isValid()) {
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(widget->property(kRoleMark).toInt()));
  }
  if (className == QLatin1String("molvar::widgets::ChoiceBox")) {
    return new ChoiceDescription(static_cast<ChoiceBox*>(object));
  }
  if (className == QLatin1String("molvar::widgets::StatFigure")) {
    return new FigureDescription(static_cast<StatFigure*>(object));
  }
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
  // Null hands the object on to Qt's other factories, which describe the standard widgets.
  return nullptr;
}

}  // namespace

// May be called repeatedly and from several places; the factory is registered the first time only.
void describeControlsToAssistiveTechnology() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(describe); });
}

// Sets the mark and announces a real change. A first call with true sets it silently, a second
// with true returns early, and a later one with false sends an event.
void setAccessiblyActive(QWidget& button, bool active) {
  describeControlsToAssistiveTechnology();
  const QVariant was = button.property(kActiveMark);
  // The validity test matters for a first call with false: an unset property also converts to
  // false, and without the test the mark would never be written and the button never become
  // checkable.
  if (was.isValid() && was.toBool() == active) return;
  button.setProperty(kActiveMark, active);
  // The first mark describes the starting state, so there is no change to announce.
  if (!was.isValid()) return;
  QAccessible::State changed;
  // The event names the flags that changed, not their new values, so this is true even when the
  // button was just switched off. Clients then read the new value from the description, which is
  // why the property is written before the event goes out.
  changed.checked = true;
  QAccessibleStateChangeEvent event(&button, changed);
  QAccessible::updateAccessibility(&event);
}

// The role is read when the description is made, so set it before assistive technology first asks
// about the widget. It is stored as a plain integer and cast back in the factory.
void setAccessibleRole(QWidget& widget, QAccessible::Role role) {
  describeControlsToAssistiveTechnology();
  widget.setProperty(kRoleMark, static_cast<int>(role));
}

}  // namespace molvar::widgets
