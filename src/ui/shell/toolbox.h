// The vertical strip of tools at the viewport's left edge: one icon button per tool, the build entry set
// apart by a separator line.
#pragma once

#include <array>
#include <string>

#include <QFrame>

#include "ui/shell/shell_view.h"

class QSpacerItem;
class QToolButton;

namespace molvar::shell {

class Toolbox : public QFrame {
  Q_OBJECT

 public:
  explicit Toolbox(QWidget* parent = nullptr);
  void render(const ShellView& view);
  // The compact sizes of low windows (height ≤ 660).
  void setCompact(bool compact);

 signals:
  void toolChosen(const std::string& key);

 private:
  std::array<QToolButton*, kToolButtons.size()> buttons_{};
  QWidget* separator_ = nullptr;
  QSpacerItem* aboveSeparator_ = nullptr;
  QSpacerItem* belowSeparator_ = nullptr;
  bool compact_ = false;
};

}  // namespace molvar::shell
