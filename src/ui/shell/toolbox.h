// The vertical strip of tools at the viewport's left edge: one icon button per tool, the build entry set
// apart by a separator line.
#pragma once

#include <array>
#include <string>

#include <QFrame>

#include "ui/shell/shell_view.h"
#include "ui/theme/layout_rules.h"

class QScrollArea;
class QSpacerItem;

namespace molvar::widgets {
class IconButton;
}

namespace molvar::shell {

class Toolbox : public QFrame {
  Q_OBJECT

 public:
  explicit Toolbox(QWidget* parent = nullptr);
  void render(const ShellView& view);
  // The sizes of the window's layout (compact in low windows).
  void setLayout(const theme::ToolboxLayout& layout);
  // Keeps within `height`; the tools then scroll under the wheel.
  void fitHeight(int height);

 signals:
  void toolChosen(const std::string& key);

 private:
  std::array<widgets::IconButton*, kToolButtons.size()> buttons_{};
  QWidget* separator_ = nullptr;
  QSpacerItem* aboveSeparator_ = nullptr;
  QSpacerItem* belowSeparator_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* column_ = nullptr;
  theme::ToolboxLayout layout_;
};

}  // namespace molvar::shell
