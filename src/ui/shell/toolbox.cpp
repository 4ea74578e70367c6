#include "ui/shell/toolbox.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "ui/shell/shell_icons.h"
#include "ui/theme/measures.h"

namespace molvar::shell {

namespace {

constexpr std::string_view kBuildKey = "build";
constexpr int kButtonWidth = 35;
constexpr int kButtonHeight = 33;
constexpr int kCompactButtonWidth = 29;
constexpr int kCompactButtonHeight = 26;
constexpr int kGap = 3;
constexpr int kCompactGap = 1;
constexpr int kInset = 5;
constexpr int kCompactInset = 3;
constexpr int kBuildDrop = 7;  // the build entry sits lower, under its separator
constexpr int kCompactBuildDrop = 3;
constexpr int kCompactIcon = 15;

}  // namespace

Toolbox::Toolbox(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("toolbox"));
  auto* column = new QVBoxLayout(this);
  for (std::size_t i = 0; i < kToolButtons.size(); ++i) {
    const ToolButton& tool = kToolButtons[i];
    if (tool.key == kBuildKey) {
      separator_ = new QWidget(this);
      separator_->setObjectName(QStringLiteral("toolboxSeparator"));
      separator_->setAttribute(Qt::WA_StyledBackground);
      separator_->setFixedHeight(1);
      aboveSeparator_ = new QSpacerItem(1, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
      belowSeparator_ = new QSpacerItem(1, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
      column->addItem(aboveSeparator_);
      column->addWidget(separator_);
      column->addItem(belowSeparator_);
    }
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("tool_") + fromUtf8(tool.key));
    button->setProperty("iconButton", true);
    button->setProperty("toolButton", true);
    button->setCheckable(true);
    button->setIcon(shellIcon(tool.icon));
    const std::string key(tool.key);
    connect(button, &QToolButton::clicked, this, [this, button, key] {
      button->setChecked(!button->isChecked());  // the status says which tool is on
      emit toolChosen(key);
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
    buttons_[i] = button;
  }
  setCompact(false);
}

void Toolbox::setCompact(bool compact) {
  compact_ = compact;
  auto* column = static_cast<QVBoxLayout*>(layout());
  const int inset = compact ? kCompactInset : kInset;
  const int gap = compact ? kCompactGap : kGap;
  column->setContentsMargins(inset, inset, inset, inset);
  column->setSpacing(gap);
  // The build entry sits `drop` lower than the gap would put it, its line halfway down that room.
  const int drop = compact ? kCompactBuildDrop : kBuildDrop;
  aboveSeparator_->changeSize(1, std::max(0, drop - gap), QSizePolicy::Fixed, QSizePolicy::Fixed);
  belowSeparator_->changeSize(1, std::max(0, drop - gap), QSizePolicy::Fixed, QSizePolicy::Fixed);
  const int width = compact ? kCompactButtonWidth : kButtonWidth;
  const int height = compact ? kCompactButtonHeight : kButtonHeight;
  const int icon = compact ? kCompactIcon : theme::kIconButton.icon;
  for (QToolButton* button : buttons_) {
    button->setFixedSize(width, height);
    button->setIconSize({icon, icon});
  }
  column->invalidate();
  adjustSize();
}

void Toolbox::render(const ShellView& view) {
  setAccessibleNameIfChanged(*this, view.text("physics"));
  const std::string_view tool = view.tool();
  const std::string_view mode = view.mode();
  for (std::size_t i = 0; i < kToolButtons.size(); ++i) {
    const ToolButton& entry = kToolButtons[i];
    QToolButton& button = *buttons_[i];
    const QString label = view.text(entry.key);
    setToolTipIfChanged(button, label);
    setAccessibleNameIfChanged(button, label);
    setEnabledIfChanged(button, view.hasController);
    const bool active = view.status && (entry.key == kBuildKey ? mode == kBuildKey : tool == entry.key);
    if (button.isChecked() != active) button.setChecked(active);
    setStyleFlag(button, "active", active);
  }
}

}  // namespace molvar::shell
