/*
 * Moves one ring from control to control as focus events pass through the FocusRings filter. A
 * FocusIn asks wantsFocusRing; a yes creates a Ring as a child of that control, a no takes the
 * ring off any other control. The Ring in turn filters its host's events to keep its size and its
 * place on top. Because ring_ is a QPointer, a ring destroyed along with its host reads as null
 * afterwards.
 */
#include "ui/theme/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"

namespace molvar::theme {

namespace {

constexpr const char* kOwnRingProperty = "molvarOwnFocusRing";
constexpr qreal kRingRadius = 3;

// Only the widget and its direct parent are asked, not ancestors further up. An unset property
// reads as false.
bool drawsOwnRing(const QWidget& widget) {
  if (widget.property(kOwnRingProperty).toBool()) return true;
  const QWidget* parent = widget.parentWidget();
  return parent != nullptr && parent->property(kOwnRingProperty).toBool();
}

// OtherFocusReason is what a plain setFocus() call carries, so a button focused by code shows the
// ring too.
bool isKeyboardReason(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
}

// A child that covers its parent, takes no input, and paints only the ring.
class Ring : public QWidget {
 public:
  explicit Ring(QWidget* host) : QWidget(host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("molvarFocusRing"));
    follow();
    host->installEventFilter(this);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    QWidget::show();
    raise();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) follow();
    // A child added later would be stacked above the ring and cover it.
    if (event->type() == QEvent::ChildAdded) raise();
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = kFocusRing.width / 2.0;
    // The pen straddles its path, so half its width is added: the path runs 2 + 1 = 3 px in, and
    // the stroke covers 2 to 4 px from the edge.
    const QRectF ring = QRectF(rect()).adjusted(kFocusRing.inside + half, kFocusRing.inside + half,
                                                -(kFocusRing.inside + half), -(kFocusRing.inside + half));
    painter.setPen(QPen(qcolor(token::kAccent), kFocusRing.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, kRingRadius, kRingRadius);
  }

 private:
  void follow() { setGeometry(parentWidget()->rect()); }
};

}  // namespace

bool wantsFocusRing(const QWidget& widget, Qt::FocusReason reason) {
  if (drawsOwnRing(widget)) return false;
  if (qobject_cast<const QLineEdit*>(&widget) != nullptr) return true;
  if (qobject_cast<const QComboBox*>(&widget) != nullptr) return true;
  if (qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr) return true;
  if (qobject_cast<const QAbstractButton*>(&widget) != nullptr) return isKeyboardReason(reason);
  return false;
}

FocusRings::FocusRings(QObject* parent) : QObject(parent) {}

QWidget* FocusRings::ringedWidget() const { return ring_ ? ring_->parentWidget() : nullptr; }

bool FocusRings::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (widget != nullptr && widget->isWindow() == false && wantsFocusRing(*widget, reason)) {
      show(widget);
    } else if (widget != nullptr && widget != ringedWidget()) {
      hide();
    }
  } else if (event->type() == QEvent::FocusOut) {
    if (watched == ringedWidget()) hide();
  }
  return false;
}

void FocusRings::show(QWidget* widget) {
  if (ringedWidget() == widget) return;
  hide();
  ring_ = new Ring(widget);
}

void FocusRings::hide() {
  // The deletion waits for the event loop, but ringedWidget() answers null at once.
  if (ring_) ring_->deleteLater();
  ring_ = nullptr;
}

}  // namespace molvar::theme
