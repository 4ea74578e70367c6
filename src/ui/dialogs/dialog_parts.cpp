/*
 * Holds two independent parts. TabRow keeps keys_ and tabs_ as parallel lists, where one index
 * names both a key and its button. FlowLayout does all its placing in arrange, which
 * heightForWidth runs to measure and setGeometry runs to move the items, so the height reported
 * and the lines laid out follow the same rule.
 */
#include "ui/dialogs/dialog_parts.h"

#include <QHBoxLayout>

#include "ui/shell/shell_view.h"
#include "ui/theme/colours.h"
#include "ui/widgets/tab_button.h"

namespace molvar::dialogs {

TabRow::TabRow(std::vector<std::string> keys, QWidget* parent) : QWidget(parent), keys_(std::move(keys)) {
  setObjectName(QStringLiteral("dialogTabs"));
  // A plain QWidget subclass does not draw its style sheet's border without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#dialogTabs { border-bottom: 1px solid %1; }")
                    .arg(theme::qcolor(theme::token::kLine).name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  for (const std::string& key : keys_) {
    auto* tab = new widgets::TabButton(QString(), widgets::TabButton::Kind::tab, this);
    tab->setObjectName(QStringLiteral("tab_") + shell::fromUtf8(key));
    // The key is captured by value because the handler outlives the loop. The tab becomes current
    // before the signal goes out, so a listener already sees it in current().
    connect(tab, &QAbstractButton::clicked, this, [this, key] {
      setCurrent(key);
      emit chosen(shell::fromUtf8(key));
    });
    row->addWidget(tab);
    tabs_.push_back(tab);
  }
  row->addStretch();
  if (!keys_.empty()) setCurrent(keys_.front());
}

void TabRow::setLabel(const std::string& key, const QString& label) {
  if (widgets::TabButton* button = tab(key)) {
    button->setText(label);
    button->setAccessibleName(label);
  }
}

// Emits nothing, so code can select a tab without setting off chosen. An unknown key is still
// stored and leaves every tab inactive.
void TabRow::setCurrent(const std::string& key) {
  current_ = key;
  for (std::size_t i = 0; i < keys_.size(); ++i) tabs_[i]->setActive(keys_[i] == key);
}

widgets::TabButton* TabRow::tab(const std::string& key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return tabs_[i];
  }
  return nullptr;
}

FlowLayout::FlowLayout(QWidget* parent, int gap) : QLayout(parent), gap_(gap) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; the widgets they stand for belong to their parent.
FlowLayout::~FlowLayout() {
  for (QLayoutItem* item : items_) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
  // Qt walks a layout until it gets null, so an index out of range must return it.
  return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// Ownership of the item passes to the caller.
QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  return item;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// Wide enough for the widest item alone, since the others can wrap below it.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  return size;
}

// The preferred size is a single line: widths 40 and 30 with a gap of 5 give 75.
QSize FlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  for (QLayoutItem* item : items_) {
    width += item->sizeHint().width() + (width ? gap_ : 0);
    height = std::max(height, item->sizeHint().height());
  }
  return {width, height};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  int x = rect.x();
  int y = rect.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // right() is the last pixel inside, hence the + 1. In a width of 100 with a gap of 5, an item
    // of 35 after one of 60 ends at exactly 100 and stays; one of 36 wraps. The first item of a
    // line never wraps, however wide.
    if (x > rect.x() && x + hint.width() > rect.right() + 1) {
      x = rect.x();
      y += lineHeight + gap_;
      lineHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap_;
    lineHeight = std::max(lineHeight, hint.height());
  }
  return y + lineHeight - rect.y();
}

}  // namespace molvar::dialogs
