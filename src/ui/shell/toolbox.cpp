/*
 * Builds a scrollable column of tool buttons from kToolButtons and keeps it in step with the view.
 * Slot i of buttons_ belongs to entry i of the table, and render() relies on that pairing. A click
 * only emits toolChosen() with the entry's key; the lit button follows from the view at the next
 * render(). setLayout() sets the sizes and the fixed width, and fitHeight() then limits the height
 * from the stored layout, so it has to be called again after a layout change.
 */
#include "ui/shell/toolbox.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/keys/key_map.h"
#include "ui/theme/measures.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/icon_button.h"

namespace molvar::shell {

namespace {

constexpr std::string_view kBuildKey = "build";

}  // namespace

Toolbox::Toolbox(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("toolbox"));
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("toolboxScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  frame->addWidget(scroll_);
  column_ = new QWidget;
  column_->setObjectName(QStringLiteral("toolboxColumn"));
  auto* column = new QVBoxLayout(column_);
  for (std::size_t i = 0; i < kToolButtons.size(); ++i) {
    const ToolButton& tool = kToolButtons[i];
    // The separator and its two spacers go in just before the build entry. setLayout() uses the
    // spacers without a null check, so the table must contain that key.
    if (tool.key == kBuildKey) {
      separator_ = new QWidget(column_);
      separator_->setObjectName(QStringLiteral("toolboxSeparator"));
      separator_->setAttribute(Qt::WA_StyledBackground);
      separator_->setFixedHeight(1);
      aboveSeparator_ = new QSpacerItem(1, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
      belowSeparator_ = new QSpacerItem(1, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
      column->addItem(aboveSeparator_);
      column->addWidget(separator_);
      column->addItem(belowSeparator_);
    }
    auto* button = new widgets::IconButton(QString(), tool.icon, column_);
    button->setObjectName(QStringLiteral("tool_") + fromUtf8(tool.key));
    widgets::setAccessiblyActive(*button, false);
    // The lambda owns a std::string copy of the key, which also matches the signal's parameter
    // type.
    const std::string key(tool.key);
    connect(button, &QAbstractButton::clicked, this, [this, key] { emit toolChosen(key); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    buttons_[i] = button;
  }
  scroll_->setWidget(column_);
  setLayout(theme::ToolboxLayout{});
}

void Toolbox::setLayout(const theme::ToolboxLayout& layout) {
  layout_ = layout;
  auto* column = static_cast<QVBoxLayout*>(column_->layout());
  column->setContentsMargins(layout.inset, layout.inset, layout.inset, layout.inset);
  column->setSpacing(layout.gap);
  // The build entry sits `buildDrop` lower than the gap puts it, its line `separatorAbove` over it.
  const int above = std::max(0, layout.buildDrop - layout.separatorAbove - 1);
  // Both distances are held at zero or more, since a small drop or a wide gap would otherwise give
  // a spacer a negative size. With buildDrop 20, separatorAbove 10 and gap 4, above is 20 - 10 - 1
  // = 9 (the 1 is the line itself) and below is 10 - 4 = 6.
  const int below = std::max(0, layout.separatorAbove - layout.gap);
  // The column's own spacing already adds the gap, so it is taken off here: 9 - 4 leaves a spacer
  // of 5.
  aboveSeparator_->changeSize(1, std::max(0, above - layout.gap), QSizePolicy::Fixed, QSizePolicy::Fixed);
  belowSeparator_->changeSize(1, below, QSizePolicy::Fixed, QSizePolicy::Fixed);
  for (widgets::IconButton* button : buttons_) {
    button->setLook(widgets::looks::toolbox(layout.buttonWidth, layout.buttonHeight, layout.icon));
  }
  // A spacer resized after it joined a layout has no effect until the layout is invalidated, and
  // the size hint read below would be stale.
  column->invalidate();
  column_->adjustSize();
  setFixedWidth(column_->sizeHint().width() + 2);
}

void Toolbox::fitHeight(int height) {
  const int natural = column_->sizeHint().height() + 2;
  // A heightMargin of zero or less means no limit, so the strip takes its natural height.
  // Otherwise, with a natural height of 402, a height of 300 and a margin of 40, the strip becomes
  // 260 high; a height below the margin gives 0, not a negative value.
  const int limit = layout_.heightMargin > 0 ? height - layout_.heightMargin : natural;
  setFixedHeight(std::max(0, std::min(natural, limit)));
}

void Toolbox::render(const ShellView& view) {
  setAccessibleNameIfChanged(*this, view.text("physics"));
  const std::string_view tool = view.tool();
  const std::string_view mode = view.mode();
  for (std::size_t i = 0; i < kToolButtons.size(); ++i) {
    const ToolButton& entry = kToolButtons[i];
    widgets::IconButton& button = *buttons_[i];
    const QString label = view.text(entry.key);
    button.setLabel(label);
    // The tooltip names the tool's number key as well: "Darbe (5)".
    const std::string_view cap = toolKeyCap(entry.key);
    if (!cap.empty())
      setToolTipIfChanged(button, label + QStringLiteral(" (") + fromUtf8(cap) + QLatin1Char(')'));
    setEnabledIfChanged(button, view.hasController);
    // The build entry is lit by the mode and the others by the tool. Without a status no button is
    // lit.
    const bool active = view.status && (entry.key == kBuildKey ? mode == kBuildKey : tool == entry.key);
    button.setActive(active);
    widgets::setAccessiblyActive(button, active);
  }
}

}  // namespace molvar::shell
