// A grid of scenario tiles, each its embedded preview over the scenario's name; pressing one reports its
// key. The library dialog shows all eight (two per row on very narrow windows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "scene/types.h"

class QGridLayout;

namespace molvar {
class AssetTable;
}

namespace molvar::shell {
class SceneTile;
}

namespace molvar::dialogs {

class SceneTiles : public QWidget {
  Q_OBJECT

 public:
  SceneTiles(const AssetTable& assets, std::vector<std::string> keys, QWidget* parent = nullptr);

  // Names in the language, marks the active key (none when empty).
  void render(Language language, std::string_view activeKey);
  void setColumns(int columns);
  void setThumbnailHeight(int height);
  void setGap(int gap);
  int columns() const { return columns_; }
  shell::SceneTile* tile(std::string_view key) const;

 signals:
  void chosen(const QString& key);

 private:
  void place();

  std::vector<std::string> keys_;
  std::vector<shell::SceneTile*> tiles_;
  QGridLayout* grid_ = nullptr;
  int columns_ = 4;
};

}  // namespace molvar::dialogs
