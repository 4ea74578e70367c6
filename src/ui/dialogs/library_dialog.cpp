/*
 * Shows the scenarios as tiles and the structures as a two-column list of buttons, under a tab row
 * that picks which of the two is visible. The constructor builds both views once; showTab() then
 * switches their visibility and has the base class lay the panel out again. A click travels as a
 * string key, taken from the catalogue when the view is built and handed to the shell's
 * chooseScenario() or insertStructure().
 */
#include "ui/dialogs/library_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "scene/builders/scenarios.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/scene_tiles.h"
#include "ui/shell/dialog_services.h"
#include "ui/shell/shell_view.h"
#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/theme.h"

namespace molvar::dialogs {

namespace {

constexpr int kWideColumns = 4;
constexpr int kNarrowColumns = 2;
constexpr int kStructureColumns = 2;
constexpr int kVeryNarrowWidth = 660;  // a window this narrow shows two tiles per row

std::vector<std::string> scenarioKeys() {
  std::vector<std::string> keys;
  for (Scenario scenario : scenarioCatalogue()) keys.emplace_back(keyOf(scenario));
  return keys;
}

}  // namespace

LibraryDialog::LibraryDialog(QWidget& window, shell::DialogServices& shell, const AssetTable& assets)
    : ModalDialog(window, DialogWidth::wide), shell_(shell) {
  setObjectName(QStringLiteral("libraryDialog"));
  setTitle(text("library"));
  setCloseLabel(text("close"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kDialog.tabsGap);
  tabs_ = new TabRow({"scenarios", "structures"}, content);
  tabs_->setLabel("scenarios", text("scenarios"));
  tabs_->setLabel("structures", text("structures"));
  connect(tabs_, &TabRow::chosen, this, [this](const QString& key) { showTab(key.toStdString()); });
  column->addWidget(tabs_);

  tiles_ = new SceneTiles(assets, scenarioKeys(), content);
  tiles_->setGap(theme::kDialog.libraryTilesGap);
  tiles_->setThumbnailHeight(theme::kDialog.libraryThumbnail);
  tiles_->render(shell_.prefs().language, shell_.activeScenario().value_or(std::string()));
  connect(tiles_, &SceneTiles::chosen, this,
          [this](const QString& key) { shell_.chooseScenario(key.toStdString()); });
  column->addWidget(tiles_);
  structures_ = buildStructures(content);
  column->addWidget(structures_);
  column->addStretch();
  setContent(content);
  // showTab() uses tabs_, tiles_ and structures_, so all three must exist by now.
  showTab("scenarios");
}

QString LibraryDialog::text(std::string_view key) const {
  return shell::catalogueText(key, shell_.prefs().language);
}

const std::string& LibraryDialog::tab() const { return tabs_->current(); }

// Keys are matched exactly: one other than "scenarios" or "structures" would hide both views. The
// relayout fits the panel to the view now shown, though an open panel does not shrink.
void LibraryDialog::showTab(const std::string& key) {
  tabs_->setCurrent(key);
  tiles_->setVisible(key == "scenarios");
  structures_->setVisible(key == "structures");
  relayout();
}

QWidget* LibraryDialog::buildStructures(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("structureList"));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(theme::kDialog.structureGap);
  int index = 0;
  for (Structure structure : structureCatalogue()) {
    const std::string key(keyOf(structure));
    const QString name = text(key);
    auto* button = new QPushButton(box);
    button->setObjectName(QStringLiteral("structure_") + shell::fromUtf8(key));
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    theme::setRole(*button, theme::Role::structure);
    // The name at the left and the accent "+" at the right, inside the button's own padding.
    auto* line = new QHBoxLayout(button);
    line->setContentsMargins(theme::kDialog.structureInset + 1, 0, theme::kDialog.structureInset + 1, 0);
    auto* label = new QLabel(name, button);
    // The labels lie on top of the button, so they let the mouse through for clicks and hover to
    // reach it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* plus = new QLabel(QStringLiteral("+"), button);
    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
    plus->setStyleSheet(QStringLiteral("color: %1; font: 600 15px \"Inter\";")
                            .arg(theme::qcolor(theme::token::kAccent).name()));
    line->addWidget(label, 1);
    line->addWidget(plus);
    // A push button does not size itself from a layout inside it, so the height is worked out
    // here. A label 18 high with an inset of 10 gives 18 + 20 + 2 = 40.
    button->setMinimumHeight(label->sizeHint().height() + 2 * theme::kDialog.structureInset + 2);
    connect(button, &QPushButton::clicked, this, [this, key] { shell_.insertStructure(key); });
    // Fills row by row: index 5 goes to row 5 / 2 = 2, column 5 % 2 = 1.
    grid->addWidget(button, index / kStructureColumns, index % kStructureColumns);
    ++index;
  }
  return box;
}

// The dialog covers the window, so its width is the window's: 660 gives two columns, 661 gives
// four. The columns are set before the base class handles the event, because its relayout measures
// the content's height.
void LibraryDialog::resizeEvent(QResizeEvent* event) {
  // Very narrow windows show two tiles per row.
  tiles_->setColumns(event->size().width() <= kVeryNarrowWidth ? kNarrowColumns : kWideColumns);
  ModalDialog::resizeEvent(event);
}

}  // namespace molvar::dialogs
