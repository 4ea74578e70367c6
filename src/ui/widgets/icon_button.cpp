/*
 * Paints a button from an icon, an optional caption and a look, a set of sizes and colours that
 * the functions in looks put together. The setters store their value and ask for a repaint, and
 * those that affect the size also call updateGeometry. sizeHint and paintEvent work out the
 * caption's layout separately, so a change to one has to be made in the other.
 */
#include "ui/widgets/icon_button.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>

#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace looks {

// Each look starts from the defaults of IconButtonLook and sets only what differs, so a change to
// those defaults reaches the looks that leave a field alone.
IconButtonLook plain() { return {}; }

IconButtonLook framed() {
  IconButtonLook look;
  look.background = state::kStageActionBackground;
  look.border = token::kLine;
  look.hoverBackground = state::kStageActionHoverBackground;
  look.hoverBorder = state::kStageActionHoverBorder;
  return look;
}

IconButtonLook strip() {
  IconButtonLook look;
  look.background = state::kIconStripBackground;
  look.border = token::kLine;
  look.activeBackground = state::kIconStripActiveBackground;
  look.activeBorder = state::kIconStripActiveBorder;
  return look;
}

IconButtonLook toolbox(int width, int height, int icon) {
  IconButtonLook look;
  look.width = width;
  look.height = height;
  look.icon = icon;
  return look;
}

IconButtonLook play() {
  IconButtonLook look;
  look.width = kTransport.playWidth;
  look.height = kTransport.playHeight;
  look.background = state::kPlayBackground;
  look.border = state::kPlayBorder;
  look.hoverBackground = state::kPlayHoverBackground;
  look.hoverBorder = state::kPlayHoverBorder;
  // Pressed, it keeps its colours: the glyph (play or pause) tells the state.
  look.activeBackground = state::kPlayBackground;
  look.activeBorder = state::kPlayBorder;
  look.colours = icons::kPlay;
  return look;
}

}  // namespace looks

namespace {
void showPointer(QWidget& widget) {
  if (widget.isEnabled()) {
    widget.setCursor(Qt::PointingHandCursor);
  } else {
    // A disabled button falls back to its parent's cursor. The constructor calls this once, and
    // changeEvent calls it again whenever the enabled state changes.
    widget.unsetCursor();
  }
}
}  // namespace

IconButton::IconButton(const QString& label, std::string_view icon, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
  describeControlsToAssistiveTechnology();
  setLabel(label);
  setFocusPolicy(Qt::StrongFocus);
  setProperty("molvarOwnFocusRing", true);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(theme::font(type::kStandardButton));
  showPointer(*this);
}

void IconButton::setLabel(const QString& label) {
  // The icon alone shows no words, so the label appears as the tool tip and is given to screen
  // readers.
  setToolTip(label);
  setAccessibleName(label);
}

void IconButton::setIconName(std::string_view icon) {
  icon_ = icon;
  update();
}

void IconButton::setLook(const IconButtonLook& look) {
  look_ = look;
  // The size policy is fixed, so in a layout the hint is the button's size, and a look with other
  // measures needs a new pass.
  updateGeometry();
  update();
}

void IconButton::setCaption(const QString& caption) {
  caption_ = caption;
  updateGeometry();
  update();
}

void IconButton::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  update();
}

QSize IconButton::sizeHint() const {
  if (caption_.isEmpty()) return {look_.width, look_.height};
  const int text = fontMetrics().horizontalAdvance(caption_);
  // The room above the icon is used again at both ends of a captioned button. With height 30, icon
  // 16, gap 6 and a caption of 40, side is 7 and the width 7 + 16 + 6 + 40 + 7 = 76, unless the
  // look's own width is larger.
  const int side = (look_.height - look_.icon) / 2;
  return {std::max(look_.width, side + look_.icon + kIconButton.gap + text + side), look_.height};
}

IconState IconButton::iconState() const {
  if (!isEnabled()) return IconState::normal;  // the whole button fades instead
  // Active is tested before hover, the same order in which paintEvent picks the box colours, so
  // icon and box show the same state.
  if (isActive()) return IconState::active;
  if (underMouse()) return IconState::hover;
  return IconState::normal;
}

void IconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  fadeWhenDisabled(painter, *this);
  const bool hover = underMouse() && isEnabled();
  Colour fill = look_.background, border = look_.border;
  if (isActive() && isEnabled()) {
    fill = look_.activeBackground;
    border = look_.activeBorder;
  } else if (hover) {
    fill = look_.hoverBackground;
    border = look_.hoverBorder;
  }
  paintBox(painter, rect(), kIconButton.radius, fill, border);

  const qreal ratio = devicePixelRatioF();
  const QPixmap drawn = IconLibrary::instance().pixmap(icon_, look_.colours, iconState(), look_.icon, ratio);
  const int iconTop = (height() - look_.icon) / 2;
  if (caption_.isEmpty()) {
    painter.drawPixmap((width() - look_.icon) / 2, iconTop, drawn);
  } else {
    const int text = fontMetrics().horizontalAdvance(caption_);
    // Icon, gap and caption are centred as one group. At the hinted width of 76 from the example
    // in sizeHint this gives (76 - 16 - 6 - 40) / 2 = 7, the same side; a wider button shares the
    // extra room between both ends.
    const int left = (width() - look_.icon - kIconButton.gap - text) / 2;
    painter.drawPixmap(left, iconTop, drawn);
    // The caption takes the icon's colour for the current state, so the two change together.
    painter.setPen(qcolor(colourFor(look_.colours, iconState())));
    painter.drawText(QRect(left + look_.icon + kIconButton.gap, 0, text + 1, height()), Qt::AlignVCenter,
                     caption_);
  }
  if (showsFocusRing(*this)) paintFocusRing(painter, rect(), kIconButton.radius, kFocusRing.inside);
}

void IconButton::enterEvent(QEnterEvent* event) {
  // The colours depend on whether the mouse is over the button, so entering and leaving each ask
  // for a repaint.
  update();
  QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event) {
  update();
  QAbstractButton::leaveEvent(event);
}

void IconButton::focusInEvent(QFocusEvent* event) {
  // The reason for the focus comes only with this event, so it is noted here before the base class
  // handles it.
  noteFocusReason(*this, event->reason());
  QAbstractButton::focusInEvent(event);
}

void IconButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) showPointer(*this);
  QAbstractButton::changeEvent(event);
}

}  // namespace molvar::widgets
