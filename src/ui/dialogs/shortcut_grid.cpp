/*
 * Joins the window's fixed shortcuts with the tools' number keys from the key table and lays them
 * out as labelled rows in two columns.
 */
#include "ui/dialogs/shortcut_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "ui/keys/key_map.h"
#include "ui/shell/shell_view.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/key_cap.h"
#include "ui/widgets/type_label.h"

namespace molvar::dialogs {

// The 14 fixed rows and 7 tool keys make 21: the tools take indices 13 to 19 and Esc moves to 20.
std::vector<Shortcut> shortcutRows() {
  std::vector<Shortcut> rows(shortcutGrid.begin(), shortcutGrid.end());
  // Esc, which closes whatever is open, stays the last row.
  static_assert(shortcutGrid.back().keyCap == "Esc");
  const auto escape = rows.end() - 1;
  // Collected apart from rows, because inserting them one at a time could invalidate the iterator
  // to Esc.
  std::vector<Shortcut> tools;
  for (const ToolKey& key : toolKeys()) tools.push_back({key.cap, key.tool});
  rows.insert(escape, tools.begin(), tools.end());
  return rows;
}

QWidget* makeShortcutGrid(Language language, QWidget* parent) {
  auto* grid = new QWidget(parent);
  grid->setObjectName(QStringLiteral("shortcutGrid"));
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(theme::kDialog.shortcutColumnGap);
  layout->setVerticalSpacing(theme::kDialog.shortcutRowGap);
  constexpr int kColumns = 2;
  const std::vector<Shortcut> rows = shortcutRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Shortcut& shortcut = rows[i];
    auto* row = new QWidget(grid);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const QString label = shell::catalogueText(shortcut.labelKey, language);
    const QString cap = shell::fromUtf8(shortcut.keyCap);
    auto* text = new widgets::TypeLabel(theme::type::kSettingsLabel, label, row);
    auto* key = new widgets::KeyCap(cap, row);
    // Gives assistive technology the label and the key as one phrase, such as "label: F11".
    row->setAccessibleName(label + QStringLiteral(": ") + cap);
    line->addWidget(text, 1);
    line->addWidget(key);
    // Fills left to right, then down: index 5 lands in row 2, column 1.
    layout->addWidget(row, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
  }
  return grid;
}

}  // namespace molvar::dialogs
