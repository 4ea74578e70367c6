#include "ui/shell/toast.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsDropShadowEffect>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"

namespace molvar::shell {

namespace {

// A live status message: screen readers speak it when it appears or changes, without moving the focus.
class ToastAccessible : public QAccessibleWidget {
 public:
  explicit ToastAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name || t == QAccessible::Value) return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* toastFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("molvar::shell::Toast") && object && object->isWidgetType()) {
    return new ToastAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void installToastAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(toastFactory);
    return true;
  }();
  (void)installed;
}

Toast::Toast(QWidget* parent) : QLabel(parent) {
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
  hide();
}

void Toast::render(const ShellView& view) {
  if (!view.toast) {
    shownKey_.reset();
    setVisibleIfChanged(*this, false);
    return;
  }
  const QString text = view.text(*view.toast);
  const bool changed = text != this->text() || shownKey_ != view.toast || isHidden();
  if (text != this->text()) setText(text);
  shownKey_ = view.toast;
  setAccessibleNameIfChanged(*this, text);
  if (isHidden()) show();
  if (parentWidget()) place(parentWidget()->size());
  raise();
  if (changed) announce();
}

void Toast::place(const QSize& viewport) {
  const int maxWidth = static_cast<int>(viewport.width() * theme::kOverlay.toastMaxShare);
  const QMargins inset = theme::kOverlay.toastInset.margins();
  setContentsMargins(inset);
  const int natural = fontMetrics().horizontalAdvance(text()) + inset.left() + inset.right() + 2;
  const int width = std::min(maxWidth, natural);
  const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  setGeometry((viewport.width() - width) / 2, theme::kOverlay.toastTop, width, height);
}

void Toast::announce() {
  QAccessibleEvent shown(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&shown);
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
}

}  // namespace molvar::shell
