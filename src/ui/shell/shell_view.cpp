#include "ui/shell/shell_view.h"

#include <QAbstractButton>
#include <QLocale>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "ui/text/text_catalogue.h"

namespace molvar::shell {

QString upperText(const QString& text, Language language) {
  return QLocale(language == Language::tr ? QLocale::Turkish : QLocale::English).toUpper(text);
}

QString ShellView::text(std::string_view key) const { return catalogueText(key, language); }

std::string_view ShellView::mode() const {
  return status ? keyOf(status->mode) : std::string_view("sandbox");
}

std::string_view ShellView::tool() const { return status ? keyOf(status->tool) : std::string_view("select"); }

void setAccessibleNameIfChanged(QWidget& widget, const QString& name) {
  if (widget.accessibleName() != name) widget.setAccessibleName(name);
}

void setToolTipIfChanged(QWidget& widget, const QString& tip) {
  if (widget.toolTip() != tip) widget.setToolTip(tip);
}

void setTextIfChanged(QAbstractButton& button, const QString& text) {
  if (button.text() != text) button.setText(text);
}

void setVisibleIfChanged(QWidget& widget, bool visible) {
  if (widget.isHidden() == visible) widget.setVisible(visible);
}

// The widget's own state, not the one it shows: under a disabled window (a dialog is open) every widget
// reads as disabled, and a change skipped then would come back wrong once the window is enabled again.
void setEnabledIfChanged(QWidget& widget, bool enabled) {
  if (widget.testAttribute(Qt::WA_ForceDisabled) == enabled) widget.setEnabled(enabled);
}

void setStyleFlag(QWidget& widget, const char* name, bool value) {
  const QVariant current = widget.property(name);
  if (current.isValid() && current.toBool() == value) return;
  widget.setProperty(name, value);
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
  widget.update();
}

}  // namespace molvar::shell
