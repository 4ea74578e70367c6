/*
 * An event filter that takes over the paint events of combo boxes: it lets the box draw itself,
 * adds the chevron to the finished picture and returns true, so that Qt does not deliver the same
 * paint again.
 */
#include "ui/theme/combo_chevrons.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>

#include "ui/theme/colours.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"

namespace molvar::theme {

ComboChevrons::ComboChevrons(QObject* parent) : QObject(parent) {}

bool ComboChevrons::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Paint) return false;
  auto* combo = qobject_cast<QComboBox*>(watched);
  if (combo == nullptr || combo->property("molvarOwnChevron").toBool()) return false;
  // The list paints itself first (directly, past this filter), then the chevron goes on top.
  combo->event(event);
  QPainter painter(combo);
  if (!combo->isEnabled()) painter.setOpacity(kDisabledOpacity);
  const QPixmap chevron = IconLibrary::instance().pixmap(icon::kChevronDown, state::kChoiceChevron,
                                                         kChoice.chevron, combo->devicePixelRatioF());
  // A box 148 wide and 32 high gets its 12 px chevron at x = 148 - 7 - 12 = 129 and y = 10.
  painter.drawPixmap(combo->width() - kChoice.chevronRight - kChoice.chevron,
                     (combo->height() - kChoice.chevron) / 2, chevron);
  return true;
}

}  // namespace molvar::theme
