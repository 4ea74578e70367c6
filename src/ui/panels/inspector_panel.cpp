#include "ui/panels/inspector_panel.h"

#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/text/text_catalogue.h"
#include "ui/theme/colours.h"
#include "ui/theme/layout_rules.h"
#include "ui/theme/measures.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/painting.h"

namespace molvar::panels {

void setAccessibleNameIfChanged(QWidget& widget, const QString& name) {
  if (widget.accessibleName() != name) widget.setAccessibleName(name);
}

void setVisibleIfChanged(QWidget& widget, bool visible) {
  if (widget.isHidden() == visible) widget.setVisible(visible);
}

// The widget's own state, not the one it shows: under a disabled window (a dialog is open) every widget
// reads as disabled, and a change skipped then would come back wrong once the window is enabled again.
void setEnabledIfChanged(QWidget& widget, bool enabled) {
  if (widget.testAttribute(Qt::WA_ForceDisabled) == enabled) widget.setEnabled(enabled);
}

// --- InspectorPanel -------------------------------------------------------------------------------------

InspectorPanel::InspectorPanel(PanelHost host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
  // The inspector stacks the three panels; a hidden one must not make the shown one scroll.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
}

QString InspectorPanel::text(std::string_view key) const { return catalogueText(key, language_); }

void InspectorPanel::render(const SandboxStatus& status) {
  SandboxController* c = controller();
  if (!c) return;
  const Language language = host_.language ? host_.language() : Language::tr;
  if (!translated_ || language != language_) {
    language_ = language;
    translated_ = true;
    retranslate();
  }
  const int inset = theme::layoutForWindow(window()->size()).sectionInset;
  for (PanelSection* section : findChildren<PanelSection*>()) section->fitInset(inset);
  show(status, *c);
}

void InspectorPanel::run(const std::function<void(SandboxController&)>& work) {
  if (host_.run) host_.run(work);
  redraw();
}

void InspectorPanel::redraw() {
  if (const SandboxStatus* status = latestStatus()) render(*status);
}

void InspectorPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // A window coming back from the task bar is not the panel being shown afresh.
  if (event->spontaneous()) return;
  restart();
  redraw();
}

void InspectorPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

// --- PanelSection ---------------------------------------------------------------------------------------

PanelSection::PanelSection(std::string_view icon, QWidget* parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  const int inset = theme::WindowLayout{}.sectionInset;
  column_->setContentsMargins(inset, inset, inset, inset);
  column_->setSpacing(theme::kInspector.sectionGap);
  heading_ = new widgets::Heading(widgets::Heading::Kind::section, icon, QString(), this);
  column_->addWidget(heading_);
}

void PanelSection::setHeading(const QString& text) {
  if (heading_->text() != text) heading_->setText(text);
}

QString PanelSection::heading() const { return heading_->text(); }

void PanelSection::add(QWidget* control) { column_->addWidget(control); }

void PanelSection::add(QLayout* controls) { column_->addLayout(controls); }

void PanelSection::fitInset(int inset) {
  if (column_->contentsMargins().left() != inset) column_->setContentsMargins(inset, inset, inset, inset);
}

void PanelSection::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(theme::qcolor(theme::token::kLineSoft));
  painter.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace molvar::panels
