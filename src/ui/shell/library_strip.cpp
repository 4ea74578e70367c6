/*
 * Builds the strip of scenario tiles under a title button that folds them away. Clicking the title
 * triggers the library command and clicking a tile emits scenarioChosen with its key; neither
 * folds or selects anything here. The next render applies the result from the view: checked state,
 * chevron, visibility of the tiles and the active one. The hidden flag of the tiles also serves as
 * the record of the folded state, which setBottomInset reads, so the inset should be set after the
 * render that changes it.
 */
#include "ui/shell/library_strip.h"

#include <QAction>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "assets/asset_image.h"
#include "scene/builders/scenarios.h"
#include "ui/shell/scene_tile.h"
#include "ui/shell/shell_icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"

namespace molvar::shell {

namespace {

constexpr double kIntroAnchor = 0.49;  // the intro's tower sits a little above the picture's middle
constexpr double kCentred = 0.5;
// Starting height of the title button; setBottomInset replaces it with the height it is given.
constexpr int kHeaderHeight = 42;
constexpr int kTitleIcon = 16;
constexpr int kTitleGap = 8;

}  // namespace

// The key becomes the file name: "intro" leads to assets/previews/intro.webp.
QImage scenarioPreview(const AssetTable& assets, std::string_view key) {
  return image(assets, "assets/previews/" + std::string(key) + ".webp");
}

LibraryStrip::LibraryStrip(const AssetTable& assets, ShellCommands& commands, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("library"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kLibrary.inset, 0, theme::kLibrary.inset, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  // The title button: the folder, the heading and the chevron that shows whether the tiles are open;
  // checked while they are, which assistive technology announces as expanded.
  title_ = new QPushButton(this);
  title_->setObjectName(QStringLiteral("libraryTitle"));
  title_->setCheckable(true);
  title_->setMinimumHeight(kHeaderHeight);
  auto* titleRow = new QHBoxLayout(title_);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->setSpacing(kTitleGap);
  auto* folder = new QLabel(title_);
  folder->setPixmap(
      shellPixmap(theme::icon::kFolder, theme::icons::kHeading, kTitleIcon, devicePixelRatioF()));
  titleText_ = new QLabel(title_);
  titleText_->setObjectName(QStringLiteral("libraryHeading"));
  titleText_->setFont(theme::font(theme::type::kPanelHeading));
  chevron_ = new QLabel(title_);
  // As children lying over the button, the three labels pass mouse events on so that a click
  // anywhere on the title counts.
  for (QLabel* part : {folder, titleText_, chevron_}) {
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(part);
  }
  // A checkable button flips its own state on a click before the command runs; render sets it back
  // in line with the view.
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
  // Tile i belongs to kStripScenarios[i], both here and in render. The equal stretch of 1 shares
  // the row evenly among the tiles.
  for (std::size_t i = 0; i < kStripScenarios.size(); ++i) {
    const std::string key(kStripScenarios[i]);
    auto* tile =
        new SceneTile(scenarioPreview(assets, key), key == "intro" ? kIntroAnchor : kCentred, tiles_);
    tile->setObjectName(QStringLiteral("tile_") + fromUtf8(key));
    connect(tile, &SceneTile::clicked, this, [this, key] { emit scenarioChosen(key); });
    row->addWidget(tile, 1);
    tileButtons_[i] = tile;
  }
  column->addWidget(tiles_);
}

void LibraryStrip::fitToWindow(int windowHeight) {
  // The cast drops the fraction before the limits apply. With the share and limits stated in the
  // header, a window 800 high gives 62.4, so 62; 500 gives 39, raised to 42; and 1080 gives 84,
  // cut to 76.
  const int height = std::clamp(static_cast<int>(windowHeight * theme::kLibrary.thumbnailShare),
                                theme::kLibrary.thumbnailMin, theme::kLibrary.thumbnailMax);
  for (SceneTile* tile : tileButtons_) tile->setThumbnailHeight(height);
}

void LibraryStrip::setBottomInset(int bottom, int headerHeight) {
  // The bottom inset belongs to the tiles, so a folded strip has none and ends at its header. A
  // fold changes the margins only when this is called again, since render leaves them alone.
  const QMargins margins(theme::kLibrary.inset, 0, theme::kLibrary.inset, libraryCollapsed() ? 0 : bottom);
  if (layout()->contentsMargins() != margins) layout()->setContentsMargins(margins);
  if (title_->minimumHeight() != headerHeight) title_->setMinimumHeight(headerHeight);
}

QLayout* LibraryStrip::titleRow() const { return title_->layout(); }

// isHidden reads the tiles' own flag. isVisible would also be false while the window itself is not
// on screen, and the strip would then pass for folded.
bool LibraryStrip::libraryCollapsed() const { return tiles_->isHidden(); }

void LibraryStrip::render(const ShellView& view) {
  const QString title = view.text("library");
  if (titleText_->text() != title) titleText_->setText(title);
  // The button has no text of its own, so its size hint does not cover the labels laid out inside
  // it. The row's hint does, and it is read after the heading has its new text.
  title_->setMinimumWidth(titleRow()->sizeHint().width());
  setAccessibleNameIfChanged(*title_, title);
  setAccessibleNameIfChanged(*this, title);
  const bool expanded = !view.libraryCollapsed;
  if (title_->isChecked() != expanded) title_->setChecked(expanded);
  // The chevron points down while the tiles show and to the right while they are folded away.
  const QString chevron = fromUtf8(expanded ? theme::icon::kChevronDown : theme::icon::kChevronRight);
  // The property remembers which chevron was drawn last, so the pixmap is made again only when the
  // strip folds or opens.
  if (chevron_->property("chevron").toString() != chevron) {
    chevron_->setProperty("chevron", chevron);
    chevron_->setPixmap(
        shellPixmap(chevron.toStdString(), theme::icons::kChevron, kTitleIcon, devicePixelRatioF()));
  }
  setVisibleIfChanged(*tiles_, expanded);
  setStyleFlag(*this, "collapsed", !expanded);
  for (std::size_t i = 0; i < kStripScenarios.size(); ++i) {
    SceneTile& tile = *tileButtons_[i];
    const auto scenario = parseScenario(kStripScenarios[i]);
    // A key that parseScenario does not recognise leaves its tile with an empty name.
    const QString name = scenario ? view.text(scenarioNameKey(*scenario)) : QString();
    setTextIfChanged(tile, name);
    setAccessibleNameIfChanged(tile, name);
    tile.setActive(view.activeScenario == std::string(kStripScenarios[i]));
  }
}

}  // namespace molvar::shell
