#include "ui/shell/library_strip.h"

#include <QAction>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/assets/asset_table.h"
#include "scene/builders/scenarios.h"
#include "ui/shell/scene_tile.h"
#include "ui/shell/shell_icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"

namespace molvar::shell {

namespace {

constexpr double kIntroAnchor = 0.49;  // the intro's tower sits a little above the picture's middle
constexpr double kCentred = 0.5;
constexpr int kHeaderHeight = 42;

}  // namespace

QImage scenarioPreview(const AssetTable& assets, std::string_view key) {
  const AssetEntry* entry = assets.find("assets/previews/" + std::string(key) + ".webp");
  if (!entry) return {};
  const AssetRead read = decompressEntry(*entry);
  if (!read.ok()) return {};
  QImage image;
  image.loadFromData(read.bytes.data(), static_cast<int>(read.bytes.size()));
  return image;
}

LibraryStrip::LibraryStrip(const AssetTable& assets, ShellCommands& commands, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("library"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kLibrary.inset, 0, theme::kLibrary.inset, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  title_ = new QToolButton(this);
  title_->setObjectName(QStringLiteral("libraryTitle"));
  title_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  title_->setFont(theme::font(theme::type::kPanelHeading));
  title_->setIcon(shellIcon(theme::icon::kFolder, theme::icons::kHeading));
  title_->setIconSize({18, 18});
  title_->setCheckable(true);
  title_->setMinimumHeight(kHeaderHeight);
  connect(title_, &QToolButton::clicked, &commands.action(Command::libraryToggle), &QAction::trigger);
  all_ = new QToolButton(this);
  all_->setObjectName(QStringLiteral("allScenarios"));
  all_->setProperty("textButton", true);
  all_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  all_->setLayoutDirection(Qt::RightToLeft);  // the arrow after the words
  all_->setFont(theme::font(theme::type::kTextButton));
  bindButton(*all_, commands.action(Command::allScenarios), ButtonFace::iconAndText);
  header->addWidget(title_);
  header->addStretch();
  header->addWidget(all_);
  column->addLayout(header);

  tiles_ = new QWidget(this);
  tiles_->setObjectName(QStringLiteral("libraryTiles"));
  auto* row = new QHBoxLayout(tiles_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme::kLibrary.tilesGap);
  for (std::size_t i = 0; i < kStripScenarios.size(); ++i) {
    const std::string key(kStripScenarios[i]);
    auto* tile = new SceneTile(scenarioPreview(assets, key), key == "intro" ? kIntroAnchor : kCentred, tiles_);
    tile->setObjectName(QStringLiteral("tile_") + fromUtf8(key));
    connect(tile, &SceneTile::clicked, this, [this, key] { emit scenarioChosen(key); });
    row->addWidget(tile, 1);
    tileButtons_[i] = tile;
  }
  column->addWidget(tiles_);
}

void LibraryStrip::fitToWindow(int windowHeight) {
  const int height = std::clamp(static_cast<int>(windowHeight * theme::kLibrary.thumbnailShare),
                                theme::kLibrary.thumbnailMin, theme::kLibrary.thumbnailMax);
  for (SceneTile* tile : tileButtons_) tile->setThumbnailHeight(height);
}

void LibraryStrip::setBottomInset(int bottom, int headerHeight) {
  const QMargins margins(theme::kLibrary.inset, 0, theme::kLibrary.inset, libraryCollapsed() ? 0 : bottom);
  if (layout()->contentsMargins() != margins) layout()->setContentsMargins(margins);
  if (title_->minimumHeight() != headerHeight) title_->setMinimumHeight(headerHeight);
}

bool LibraryStrip::libraryCollapsed() const { return tiles_->isHidden(); }

void LibraryStrip::render(const ShellView& view) {
  const QString title = view.text("library");
  setTextIfChanged(*title_, title);
  setAccessibleNameIfChanged(*title_, title);
  setAccessibleNameIfChanged(*this, title);
  const bool expanded = !view.libraryCollapsed;
  if (title_->isChecked() != expanded) title_->setChecked(expanded);
  // The chevron points down while the tiles show and to the right while they are folded away.
  const QString chevron = fromUtf8(expanded ? theme::icon::kChevronDown : theme::icon::kChevronRight);
  if (title_->property("chevron").toString() != chevron) {
    title_->setProperty("chevron", chevron);
    title_->setIcon(shellIcon(chevron.toStdString(), theme::icons::kChevron));
  }
  setVisibleIfChanged(*tiles_, expanded);
  setStyleFlag(*this, "collapsed", !expanded);
  for (std::size_t i = 0; i < kStripScenarios.size(); ++i) {
    SceneTile& tile = *tileButtons_[i];
    const auto scenario = parseScenario(kStripScenarios[i]);
    const QString name = scenario ? view.text(scenarioNameKey(*scenario)) : QString();
    setTextIfChanged(tile, name);
    setAccessibleNameIfChanged(tile, name);
    tile.setActive(view.activeScenario == std::string(kStripScenarios[i]));
  }
}

}  // namespace molvar::shell
