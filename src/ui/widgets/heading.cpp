/*
 * Puts an icon before a text in one of two styles chosen by kind_. The text is a child TypeLabel
 * in a layout; the icon has no widget and is painted into the left margin that the layout keeps
 * free. The margin, the size hint and the painting all take their numbers from iconSize and gap,
 * which keeps them in step.
 */
#include "ui/widgets/heading.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/painting.h"
#include "ui/widgets/type_label.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {
constexpr int kPanelIcon = 18;
constexpr int kSectionIcon = 13;
constexpr int kSectionGap = 7;
}  // namespace

Heading::Heading(Kind kind, std::string_view icon, const QString& text, QWidget* parent)
    : QWidget(parent), kind_(kind), icon_(icon) {
  const TypeStyle style =
      kind == Kind::panel ? type::kPanelHeading.in(state::kPanelHeaderText) : type::kSectionHeading;
  label_ = new TypeLabel(style, text, this);
  auto* row = new QHBoxLayout(this);
  // For a section the margin is 13 + 7 = 20, so the text starts 20 from the left edge.
  row->setContentsMargins(iconSize() + gap(), 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(label_, 1, Qt::AlignVCenter);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(text);
}

void Heading::setText(const QString& text) {
  label_->setText(text);
  setAccessibleName(text);
}

QString Heading::text() const { return label_->text(); }

int Heading::iconSize() const { return kind_ == Kind::panel ? kPanelIcon : kSectionIcon; }
int Heading::gap() const { return kind_ == Kind::panel ? kInspector.headerGap : kSectionGap; }

QSize Heading::sizeHint() const {
  const QSize text = label_->sizeHint();
  // The icon sets the least height: a panel heading is at least 18 high, however small its text.
  return {iconSize() + gap() + text.width(), std::max(iconSize(), text.height())};
}

void Heading::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  fadeWhenDisabled(painter, *this);
  const IconColours& colours = kind_ == Kind::panel ? icons::kHeading : icons::kSectionHeading;
  // The screen's pixel ratio is read at each paint, so the icon follows the window to a screen of
  // another density.
  const QPixmap drawn =
      IconLibrary::instance().pixmap(icon_, colours, IconState::normal, iconSize(), devicePixelRatioF());
  painter.drawPixmap(0, (height() - iconSize()) / 2, drawn);
}

}  // namespace molvar::widgets
