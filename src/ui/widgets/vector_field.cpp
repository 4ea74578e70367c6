/*
 * Shows one stored vector in three line edits and decides when typed text becomes a value. edited_
 * names the one axis whose text is not yet committed; typing or a step sets it, and setValues then
 * leaves that input's text alone. Commits take a single path: Enter only clears the focus, the
 * event filter sees the focus go, and leave() reads, clamps, stores and emits.
 */
#include "ui/widgets/vector_field.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/theme.h"
#include "ui/theme/typography.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {

constexpr double kSpinStep = 0.05;
constexpr int kBoxHeight = 26;
const char* const kAxes[] = {"X", "Y", "Z"};

void colourText(QLabel& label, Colour colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, qcolor(colour));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(colour.faded(kDisabledOpacity)));
  label.setPalette(palette);
}

// A number as a person types it: a point or a comma before the decimals, an optional exponent.
std::optional<double> readNumber(const QString& text) {
  QString plain = text.trimmed();
  // "1,5" and "1.5" both read as 1.5. A comma is never a thousands separator here: "1,234.5" turns
  // into "1.234.5" and is refused.
  plain.replace(QLatin1Char(','), QLatin1Char('.'));
  plain.replace(QChar(0x2212), QLatin1Char('-'));  // the typographic minus
  bool ok = false;
  const double value = QLocale::c().toDouble(plain, &ok);
  // The parser accepts "inf" and "nan" as numbers. They are refused here because a NaN would slip
  // through the comparisons that hold a value to the limits.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The framed box behind one axis: caption and input side by side.
class AxisBox : public QWidget {
 public:
  explicit AxisBox(QWidget* parent) : QWidget(parent) {}
  QLineEdit* input = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    fadeWhenDisabled(painter, *this);
    paintBox(painter, rect(), kVectorField.boxRadius, state::kVectorBoxBackground, token::kLine);
    if (input != nullptr && input->hasFocus()) {
      paintFocusRing(painter, rect(), kVectorField.boxRadius, 0);
    }
  }
};

}  // namespace

// The limits may come in either order: 5 and -5 are kept as -5 to 5, because std::clamp needs the
// lower one first. The starting vector is stored as given, without clamping.
VectorField::VectorField(const QString& label, const VectorValues& values, double minimum, double maximum,
                         QWidget* parent)
    : QWidget(parent),
      values_(values),
      minimum_(std::min(minimum, maximum)),
      maximum_(std::max(minimum, maximum)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kVectorField.captionGap);
  caption_ = new QLabel(label);
  caption_->setFont(theme::font(type::kCaption));
  colourText(*caption_, token::kMuted);
  column->addWidget(caption_);

  auto* row = new QHBoxLayout;
  row->setSpacing(kVectorField.boxGap);
  column->addLayout(row);
  for (int axis = 0; axis < 3; ++axis) {
    auto* box = new AxisBox(this);
    box->setFixedHeight(kBoxHeight);
    auto* inside = new QHBoxLayout(box);
    inside->setContentsMargins(kVectorField.boxInset.margins());
    inside->setSpacing(0);
    auto* letter = new QLabel(QString::fromLatin1(kAxes[axis]), box);
    letter->setFont(theme::font(type::kVectorCaption));
    colourText(*letter, state::kVectorAxis);
    letter->setContentsMargins(3, 0, 0, 0);
    auto* input = new QLineEdit(box);
    setRole(*input, Role::vectorInput);
    input->setProperty("molvarOwnFocusRing", true);
    input->setFont(theme::font(type::kFactList));
    input->setMinimumWidth(0);
    // The input's own width hint is ignored, so the equal stretch of the boxes decides how the row
    // is shared.
    input->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    input->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so showing a stored value never
    // marks an axis as edited.
    connect(input, &QLineEdit::textEdited, this, [this, axis] { edited_ = axis; });
    // Losing the focus is what commits; calling leave() here as well would run it twice.
    connect(input, &QLineEdit::returnPressed, input, [input] { input->clearFocus(); });
    inside->addWidget(letter);
    inside->addWidget(input, 1);
    box->input = input;
    boxes_[static_cast<std::size_t>(axis)] = box;
    inputs_[static_cast<std::size_t>(axis)] = input;
    row->addWidget(box, 1);
  }
  // Needs the inputs built above, since it names each of them for assistive technology, as in
  // "Position X" for the label "Position".
  setLabel(label);
  for (int axis = 0; axis < 3; ++axis) showStored(axis);
}

void VectorField::setLabel(const QString& label) {
  caption_->setText(label);
  setAccessibleName(label);
  for (int axis = 0; axis < 3; ++axis) {
    inputs_[static_cast<std::size_t>(axis)]->setAccessibleName(label + QLatin1Char(' ') +
                                                               QString::fromLatin1(kAxes[axis]));
  }
}

QString VectorField::shown(double value) {
  QString text = QString::number(value, 'f', 2);
  // Small negatives round to a signed zero: -0.004 gives "-0.00" and is shown as "0.00", while
  // -0.01 keeps its sign.
  if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
  return text;
}

void VectorField::showStored(int axis) {
  // A status arrives many times a second; an unchanged text is left alone (and its cursor with it).
  QLineEdit* input = inputs_[static_cast<std::size_t>(axis)];
  const QString text = shown(values_[static_cast<std::size_t>(axis)]);
  if (input->text() != text) input->setText(text);
}

void VectorField::setValues(const VectorValues& values) {
  values_ = values;
  for (int axis = 0; axis < 3; ++axis) {
    // The new component is stored even for the skipped axis. It appears when the edit ends without
    // a readable number, and a commit on another axis sends it along.
    if (axis != edited_) showStored(axis);
  }
}

int VectorField::axisOf(const QObject* input) const {
  for (int axis = 0; axis < 3; ++axis) {
    if (inputs_[static_cast<std::size_t>(axis)] == input) return axis;
  }
  return -1;
}

// An input that was only focused skips the commit and just has its stored value shown again. With
// limits of -10 to 10, a typed "12,5" reads as 12.5, is held to 10, goes out through changed and
// is then shown as "10.00".
void VectorField::leave(int axis) {
  if (edited_ == axis) {
    // Cleared before changed is emitted, so a receiver that calls setValues at once refreshes this
    // input too.
    edited_ = -1;
    if (const auto typed = readNumber(inputs_[static_cast<std::size_t>(axis)]->text())) {
      const double held = std::clamp(*typed, minimum_, maximum_);
      VectorValues next = values_;
      next[static_cast<std::size_t>(axis)] = held;
      values_ = next;
      // The local copy is sent, not values_, so a receiver that calls setValues cannot alter the
      // vector it is still reading.
      emit changed(next);
    }
  }
  showStored(axis);
}

void VectorField::stepBy(int axis, int steps) {
  QLineEdit* input = inputs_[static_cast<std::size_t>(axis)];
  // The step starts from the text on show, not the stored precision: 1.234 is shown as "1.23", and
  // Up makes it "1.28". Text that does not read as a number falls back to the stored value.
  const double from = readNumber(input->text()).value_or(values_[static_cast<std::size_t>(axis)]);
  // Rounding to hundredths keeps repeated steps from gathering floating-point error; clamping
  // comes last so that rounding cannot carry the result past a limit.
  const double next = std::clamp(std::round((from + steps * kSpinStep) * 100) / 100, minimum_, maximum_);
  input->setText(shown(next));
  // Set by hand because setText does not emit textEdited. The step stays uncommitted until the
  // input is left, so holding the key down does not emit changed for every step.
  edited_ = axis;
}

bool VectorField::eventFilter(QObject* watched, QEvent* event) {
  const int axis = axisOf(watched);
  if (axis < 0) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      // The box paints the focus ring for its input, and the input's own repaint does not cover
      // the box's frame.
      boxes_[static_cast<std::size_t>(axis)]->update();
      // A context menu over the input takes the focus for a moment; the edit goes on.
      if (event->type() == QEvent::FocusOut &&
          static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        leave(axis);
      }
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        stepBy(axis, key == Qt::Key_Up ? 1 : -1);
        // The key is used up here and does not reach the line edit.
        return true;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

QSize VectorField::sizeHint() const {
  // The height repeats the constructor's column of caption, gap and box, so a change to that
  // layout must be made here too.
  return {240, caption_->sizeHint().height() + kVectorField.captionGap + kBoxHeight};
}

}  // namespace molvar::widgets
