/*
 * Shows a row of joined buttons in one frame, with at most one marked active. The row paints the
 * frame, the dividers and the segments' backgrounds, and the child buttons paint their text and
 * focus ring over them, so hovering or pressing a child also repaints the row. A click emits
 * pressed with the segment's index and leaves the active mark alone; setActive moves it. The order
 * of the buttons is the order of the segments given, and the index refers to it.
 */
#include "ui/widgets/segment_buttons.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {

// One segment: a button that draws only its text and focus ring; the row draws the joined frame.
class SegmentButton : public QAbstractButton {
 public:
  SegmentButton(const Segment& segment, QWidget* row) : QAbstractButton(row) {
    // Marked before anything asks for the description, so it is the checkable one.
    setAccessiblyActive(*this, false);
    setText(segment.text);
    setAccessibleName(segment.accessibleName.isEmpty() ? segment.text : segment.accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("molvarOwnFocusRing", true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(theme::font(type::kSegmentButton));
  }

  // Chooses the text colour here, while the row picks the background from its own index; setActive
  // writes both so that they agree.
  bool active = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    fadeWhenDisabled(painter, *this);
    const bool hover = underMouse() && isEnabled();
    Colour text = state::kSegmentText;
    if (active) text = state::kSegmentActiveText;
    // The active colour wins over hover, just as the active background does in the row's painting.
    if (hover && !active) text = state::kButtonHoverText;
    painter.setPen(qcolor(text));
    painter.drawText(
        rect(), Qt::AlignCenter,
        fontMetrics().elidedText(this->text(), Qt::ElideRight, width() - 2 * kSegment.inset.horizontal));
    if (showsFocusRing(*this)) paintFocusRing(painter, rect(), kSegment.radius, kFocusRing.inside);
  }
  void focusInEvent(QFocusEvent* event) override {
    noteFocusReason(*this, event->reason());
    QAbstractButton::focusInEvent(event);
  }
  bool event(QEvent* event) override {
    // The hover background belongs to the row, so the row is the one to repaint. Qt sends these
    // events because the constructor sets WA_Hover.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) parentWidget()->update();
    return QAbstractButton::event(event);
  }
};

}  // namespace

SegmentButtons::SegmentButtons(const std::vector<Segment>& segments, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFont(theme::font(type::kSegmentButton));
  for (std::size_t i = 0; i < segments.size(); ++i) {
    auto* button = new SegmentButton(segments[i], this);
    // The index is captured by value, so each button keeps its own after the loop has moved on.
    connect(button, &QAbstractButton::clicked, this, [this, i] { emit pressed(static_cast<int>(i)); });
    connect(button, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(button, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    buttons_.push_back(button);
  }
  placeSegments();
}

void SegmentButtons::setAccessibleGroupName(const QString& name) { setAccessibleName(name); }

void SegmentButtons::setActive(int index) {
  // An index outside the row clears the mark instead of being ignored: with three segments, 3 is
  // stored as -1 and none is active.
  if (index < -1 || index >= count()) index = -1;
  active_ = index;
  for (int i = 0; i < count(); ++i) {
    // The cast relies on the list holding SegmentButton objects, as the constructor fills it.
    auto* segment = static_cast<SegmentButton*>(buttons_[static_cast<std::size_t>(i)]);
    segment->active = i == index;
    setAccessiblyActive(*segment, segment->active);
  }
  update();
  for (QAbstractButton* button : buttons_) button->update();
}

QSize SegmentButtons::sizeHint() const {
  int widest = 0;
  for (QAbstractButton* button : buttons_)
    widest = std::max(widest, fontMetrics().horizontalAdvance(button->text()));
  const int each = widest + 2 * kSegment.inset.horizontal;
  // All segments get the width of the widest text. Three of 40 px need 120, plus two dividers and
  // two frame sides, which is 124. An empty row still asks for the width of one segment.
  return {std::max(1, count()) * each + count() + 1,
          fontMetrics().height() + 2 * kSegment.inset.vertical + 2};
}

QSize SegmentButtons::minimumSizeHint() const {
  // Leaves no room for text, since the segments shorten theirs to fit.
  return {count() * (2 * kSegment.inset.horizontal + 1) + 1, sizeHint().height()};
}

void SegmentButtons::resizeEvent(QResizeEvent* event) {
  placeSegments();
  QWidget::resizeEvent(event);
}

void SegmentButtons::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    for (QAbstractButton* button : buttons_) {
      // Each button is asked for its own state, so one that was disabled by itself stays without
      // the hand cursor when the row is enabled again.
      if (button->isEnabled()) {
        button->setCursor(Qt::PointingHandCursor);
      } else {
        button->unsetCursor();
      }
    }
  }
  QWidget::changeEvent(event);
}

// Equal widths inside the 1 px frame, with 1 px dividers between; the last takes any odd pixel.
void SegmentButtons::placeSegments() {
  // An empty row has nothing to place and would divide by zero below.
  if (buttons_.empty()) return;
  const int inner = width() - 2 - (count() - 1);
  int left = 1;
  for (int i = 0; i < count(); ++i) {
    // Taking differences of the rounded-down running totals makes the widths add up to the inner
    // width exactly. Three segments in 100 px get 33, 33 and 34; four in 102 px get 25, 26, 25 and
    // 26.
    const int each = (inner * (i + 1)) / count() - (inner * i) / count();
    buttons_[static_cast<std::size_t>(i)]->setGeometry(left, 1, each, height() - 2);
    left += each + 1;
  }
}

void SegmentButtons::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  fadeWhenDisabled(painter, *this);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(frame, kSegment.radius - 0.5, kSegment.radius - 0.5);
  painter.fillPath(outline, qcolor(state::kSegmentBackground));
  painter.save();
  // Without the clip, the square backgrounds of the end segments would stick out past the frame's
  // rounded corners.
  painter.setClipPath(outline);
  for (int i = 0; i < count(); ++i) {
    QAbstractButton* button = buttons_[static_cast<std::size_t>(i)];
    const bool hover = button->underMouse() && isEnabled();
    if (i == active_) {
      painter.fillRect(button->geometry(), qcolor(state::kSegmentActiveBackground));
    } else if (hover || button->isDown()) {
      painter.fillRect(button->geometry(), qcolor(state::kSegmentHoverBackground));
    }
  }
  // The clip has to go before the frame is drawn: the line is centred on the outline, and the clip
  // would cut off its outer half.
  painter.restore();
  painter.setPen(QPen(qcolor(token::kLine), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 1; i < count(); ++i) {
    // placeSegments leaves a 1 px gap before each button but the first, and the divider fills it.
    const int x = buttons_[static_cast<std::size_t>(i)]->geometry().left() - 1;
    painter.fillRect(QRect(x, 1, 1, height() - 2), qcolor(token::kLine));
  }
}

}  // namespace molvar::widgets
