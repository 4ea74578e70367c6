/*
 * Draws the shell's short status message and tells assistive technology about it. render() turns
 * the view's key and subject into text, works out whether that is news, sizes the label through
 * place() and ends with announce() when it is. The optional undo button is a sibling under the
 * same parent, so its visibility and geometry are kept in step by hand here. render() settles the
 * button's visibility before it calls place(), because place() reads it to decide how much room
 * the text gets.
 */
#include "ui/shell/toast.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsDropShadowEffect>
#include <QPushButton>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_style.h"

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"

namespace molvar::shell {

namespace {

// A live status message: screen readers speak it when it appears or changes, without moving the focus.
class ToastAccessible : public QAccessibleWidget {
 public:
  explicit ToastAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}
  // Name and value are read from the label at the moment of the query, so they follow setText()
  // without a copy to keep up to date.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name || t == QAccessible::Value) return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// Qt asks installed factories by class name; nullptr means this one has no answer and leaves the
// object to the others. The name is compared as a full string, so renaming the class or its
// namespace means changing it here too.
QAccessibleInterface* toastFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("molvar::shell::Toast") && object && object->isWidgetType()) {
    return new ToastAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void installToastAccessibility() {
  // The static's initialiser runs once per process, so the factory is registered once however many
  // toasts are built.
  static const bool installed = [] {
    QAccessible::installFactory(toastFactory);
    return true;
  }();
  (void)installed;
}

Toast::Toast(QWidget* parent, QAction* undo) : QLabel(parent) {
  installToastAccessibility();
  setObjectName(QStringLiteral("toast"));
  setFont(theme::font(theme::type::kToast));
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setOffset(0, theme::kOverlay.toastShadowY);
  shadow->setBlurRadius(theme::kOverlay.toastShadowBlur);
  shadow->setColor(theme::qcolor(theme::state::kToastShadow));
  setGraphicsEffect(shadow);
  setStyleSheet(toastStyleSheet());
  hide();
  // The button needs a parent to live beside the toast. Without one, or without an action, undo_
  // stays null and the later code treats the toast as plain text.
  if (undo && parent) {
    undo_ = new QPushButton(parent);
    undo_->setObjectName(QStringLiteral("toastUndo"));
    undo_->setStyleSheet(toastStyleSheet());
    undo_->setFont(theme::font(theme::type::kToast));
    undo_->setCursor(Qt::PointingHandCursor);
    bindButton(*undo_, *undo, ButtonFace::textOnly);
    undo_->hide();
  }
}

void Toast::render(const ShellView& view) {
  const bool offerUndo = undo_ && view.toast && view.toastUndo;
  if (undo_) setVisibleIfChanged(*undo_, offerUndo);
  if (!view.toast) {
    shownKey_.reset();
    setVisibleIfChanged(*this, false);
    return;
  }
  QString text = view.text(*view.toast);
  if (!view.toastSubject.isEmpty()) text += QStringLiteral(": ") + view.toastSubject;
  // Must be worked out before setText(), shownKey_ and show() below, which would each erase the
  // difference it looks for. A hidden toast counts as changed, so the same message coming back is
  // spoken again, while repeated renders of one on show stay silent.
  const bool changed = text != this->text() || shownKey_ != view.toast || isHidden();
  if (text != this->text()) setText(text);
  shownKey_ = view.toast;
  setAccessibleNameIfChanged(*this, text);
  if (isHidden()) show();
  if (parentWidget()) place(parentWidget()->size());
  raise();
  if (offerUndo) undo_->raise();
  if (changed) announce();
}

void Toast::place(const QSize& viewport) {
  const int maxWidth = static_cast<int>(viewport.width() * theme::kOverlay.toastMaxShare);
  QMargins inset = theme::kOverlay.toastInset.margins();
  // The undo button sits inside the toast's box, at its right end.
  const bool withUndo = undo_ && !undo_->isHidden();
  const QSize button = withUndo ? undo_->sizeHint() : QSize();
  // The text's right inset grows by the button's width plus another left inset as the space
  // between them: with insets of 12 and a button 50 wide, the right side becomes 12 + 50 + 12 =
  // 74.
  if (withUndo) inset.setRight(inset.right() + button.width() + inset.left());
  setContentsMargins(inset);
  setAlignment(withUndo ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
  const int natural = fontMetrics().horizontalAdvance(text()) + inset.left() + inset.right() + 2;
  const int width = std::min(maxWidth, natural);
  // heightForWidth() can give a non-positive result when there is no height to derive from the
  // width; the size hint then stands in.
  int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  if (withUndo) height = std::max(height, button.height() + theme::kOverlay.toastInset.vertical);
  const QRect box((viewport.width() - width) / 2, theme::kOverlay.toastTop, width, height);
  setGeometry(box);
  if (withUndo) {
    const int right = theme::kOverlay.toastInset.horizontal;
    // QRect::right() is the last pixel inside the box, hence the + 1. For a box from x 100, 200
    // wide, right() is 299; with an inset of 12 and a button 50 wide, x is 238, the button ends at
    // 287 and 12 pixels stay free.
    undo_->setGeometry(box.right() - right - button.width() + 1, box.center().y() - button.height() / 2,
                       button.width(), button.height());
  }
}

void Toast::announce() {
  QAccessibleEvent shown(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&shown);
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
}

}  // namespace molvar::shell
