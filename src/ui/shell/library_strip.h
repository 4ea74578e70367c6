// The library strip below the stage column: a collapsible header with a link to every scenario, and the
// tiles of the first four scenarios.
#pragma once

#include <array>
#include <string>

#include <QFrame>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QLabel;
class QLayout;
class QPushButton;
class QToolButton;

namespace molvar {
class AssetTable;
}

namespace molvar::shell {

class SceneTile;

inline constexpr std::array<std::string_view, 4> kStripScenarios{"intro", "domino", "collision", "gravity"};

class LibraryStrip : public QFrame {
  Q_OBJECT

 public:
  LibraryStrip(const AssetTable& assets, ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);
  // The thumbnails follow the window's height (7.8 %, held between 42 and 76).
  void fitToWindow(int windowHeight);
  // Narrow windows tighten the strip: its bottom inset and its header's height.
  void setBottomInset(int bottom, int headerHeight);

 signals:
  void scenarioChosen(const std::string& key);

 private:
  bool libraryCollapsed() const;

  QLayout* titleRow() const;

  QPushButton* title_ = nullptr;
  QLabel* titleText_ = nullptr;
  QLabel* chevron_ = nullptr;
  QToolButton* all_ = nullptr;
  QWidget* tiles_ = nullptr;
  std::array<SceneTile*, kStripScenarios.size()> tileButtons_{};
};

// The preview image of a scenario from the embedded assets; a null image when it is missing or unreadable.
QImage scenarioPreview(const AssetTable& assets, std::string_view key);

}  // namespace molvar::shell
