#include "ui/dialogs/scene_tiles.h"

#include <QGridLayout>
#include <QSignalBlocker>

#include "scene/builders/scenarios.h"
#include "ui/shell/library_strip.h"
#include "ui/shell/scene_tile.h"
#include "ui/shell/shell_view.h"

namespace molvar::dialogs {

namespace {

constexpr double kIntroAnchor = 0.49;  // the intro's tower sits a little above the picture's middle
constexpr double kCentred = 0.5;

}  // namespace

SceneTiles::SceneTiles(const AssetTable& assets, std::vector<std::string> keys, QWidget* parent)
    : QWidget(parent), keys_(std::move(keys)) {
  setObjectName(QStringLiteral("sceneTiles"));
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  for (const std::string& key : keys_) {
    // A preview that cannot be read leaves the tile with its gradient and its name.
    auto* tile = new shell::SceneTile(shell::scenarioPreview(assets, key),
                                      key == "intro" ? kIntroAnchor : kCentred, this);
    tile->setObjectName(QStringLiteral("tile_") + shell::fromUtf8(key));
    // A tile is checkable so that assistive technology hears which scenario is on; a screen reader then
    // offers only "toggle", so the choice follows the toggle (a pointer's click and Space toggle too),
    // and render's own setChecked is kept from choosing.
    connect(tile, &QAbstractButton::toggled, this, [this, key] { emit chosen(shell::fromUtf8(key)); });
    tiles_.push_back(tile);
  }
  place();
}

void SceneTiles::render(Language language, std::string_view activeKey) {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const auto scenario = parseScenario(keys_[i]);
    const QString name = scenario ? shell::catalogueText(scenarioNameKey(*scenario), language) : QString();
    shell::setTextIfChanged(*tiles_[i], name);
    shell::setAccessibleNameIfChanged(*tiles_[i], name);
    tiles_[i]->setToolTip(name);
    tiles_[i]->setActive(keys_[i] == activeKey);
    tiles_[i]->setCheckable(true);
    const QSignalBlocker quiet(tiles_[i]);
    tiles_[i]->setChecked(keys_[i] == activeKey);
  }
}

void SceneTiles::setColumns(int columns) {
  if (columns == columns_ || columns < 1) return;
  columns_ = columns;
  place();
}

void SceneTiles::setThumbnailHeight(int height) {
  for (shell::SceneTile* tile : tiles_) tile->setThumbnailHeight(height);
}

void SceneTiles::setGap(int gap) {
  grid_->setHorizontalSpacing(gap);
  grid_->setVerticalSpacing(gap);
}

shell::SceneTile* SceneTiles::tile(std::string_view key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return tiles_[i];
  }
  return nullptr;
}

void SceneTiles::place() {
  for (shell::SceneTile* tile : tiles_) grid_->removeWidget(tile);
  for (int c = 0; c < grid_->columnCount(); ++c) grid_->setColumnStretch(c, 0);
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    grid_->addWidget(tiles_[i], static_cast<int>(i) / columns_, static_cast<int>(i) % columns_);
  }
  for (int c = 0; c < columns_; ++c) grid_->setColumnStretch(c, 1);
}

}  // namespace molvar::dialogs
