#include "ui/dialogs/modal_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/type_label.h"

namespace molvar::dialogs {

namespace {

using theme::kDialog;

// Blurring by shrinking and growing again: each halving of the size spreads a pixel over its neighbours,
// and the smooth scale back up softens the steps. A factor of the blur radius gives about that spread.
QImage blurred(const QImage& image, int radius) {
  if (image.isNull() || radius <= 0) return image;
  const QSize small = (image.size() / radius).expandedTo({1, 1});
  return image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The panel's soft shadow, drawn once per panel size: a rounded box in the shadow colour, blurred over
// the shadow's reach.
QImage shadowImage(QSize panel) {
  const int reach = kDialog.shadowBlur / 2;
  QImage image(panel + QSize(2 * reach, 2 * reach), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme::qcolor(theme::state::kDialogShadow));
  painter.drawRoundedRect(QRectF(reach, reach, panel.width(), panel.height()), kDialog.radius,
                          kDialog.radius);
  painter.end();
  return blurred(image, std::max(1, reach / 3));
}

}  // namespace

// The panel takes every click inside it, empty margins included, so only the dimmed area closes.
class DialogPanel : public QFrame {
 public:
  explicit DialogPanel(QWidget* parent) : QFrame(parent) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

ModalDialog::ModalDialog(QWidget& window, DialogWidth width)
    : QWidget(&window), window_(window), width_(width) {
  setObjectName(QStringLiteral("modalDialog"));
  setFocusPolicy(Qt::StrongFocus);
  hide();

  panel_ = new DialogPanel(this);
  panel_->setObjectName(QStringLiteral("dialogPanel"));
  panel_->setStyleSheet(
      QStringLiteral("#dialogPanel { background: %1; border: 1px solid %2; border-radius: %3px; }"
                     "#dialogHeader { border: none; border-bottom: 1px solid %4; }")
          .arg(theme::qcolor(theme::state::kDialogPanel).name(),
               theme::qcolor(theme::state::kDialogBorder).name())
          .arg(kDialog.radius)
          .arg(theme::qcolor(theme::token::kLine).name()));
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);  // the style's border is the frame's own width
  column->setSpacing(0);

  auto* header = new QFrame(panel_);
  header->setObjectName(QStringLiteral("dialogHeader"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(kDialog.headerInset.horizontal, kDialog.headerInset.vertical,
                                kDialog.headerInset.horizontal - 4, kDialog.headerInset.vertical);
  title_ = new widgets::TypeLabel(theme::type::kDialogTitle, QString(), header);
  title_->setObjectName(QStringLiteral("dialogTitle"));
  close_ = new widgets::IconButton(QString(), theme::icon::kCross, header);
  close_->setObjectName(QStringLiteral("dialogClose"));
  connect(close_, &QAbstractButton::clicked, this, &ModalDialog::closeRequested);
  headerRow->addWidget(title_, 1);
  headerRow->addWidget(close_, 0, Qt::AlignVCenter);
  column->addWidget(header);

  scroll_ = new QScrollArea(panel_);
  scroll_->setObjectName(QStringLiteral("dialogBody"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll_, 1);

  window_.installEventFilter(this);
}

ModalDialog::~ModalDialog() {
  window_.removeEventFilter(this);
  releaseWindow();
}

QWidget* ModalDialog::panel() const { return panel_; }
QString ModalDialog::title() const { return title_->text(); }

void ModalDialog::setTitle(const QString& title) {
  title_->setText(title);
  panel_->setAccessibleName(title);
  setAccessibleName(title);
}

void ModalDialog::setCloseLabel(const QString& label) { close_->setLabel(label); }

void ModalDialog::setContent(QWidget* content) {
  if (content_) content_->removeEventFilter(this);
  content_ = content;
  content_->setContentsMargins(kDialog.bodyInset);
  scroll_->setWidget(content_);
  content_->installEventFilter(this);
  relayout();
}

void ModalDialog::open() {
  placed_ = false;
  setGeometry(window_.rect());
  show();
  raise();
  relayout();
  activateWindow();
  QWidget* first = content_ ? content_->nextInFocusChain() : nullptr;
  setFocus(Qt::PopupFocusReason);
  if (first && content_->isAncestorOf(first) && first->focusPolicy() != Qt::NoFocus) {
    first->setFocus(Qt::TabFocusReason);
  }
  // The dialog shows at once over the plainly dimmed window; the blurred picture of the window follows
  // on the next turn of the event loop, since drawing the 3D view once more for it is the slow part.
  QTimer::singleShot(0, this, [this] {
    grabBackdrop();
    blockWindow();
    update();
  });
}

// What is behind is drawn once as the dialog opens (and again when the window changes size): the window
// below is disabled and would otherwise show its disabled look through the blur.
void ModalDialog::grabBackdrop() {
  const qreal ratio = window_.devicePixelRatioF();
  QImage image(window_.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(theme::qcolor(theme::token::kPageBackground));
  QPainter painter(&image);
  for (QObject* child : window_.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget == this || widget->isWindow() || !widget->isVisible()) continue;
    if (qobject_cast<ModalDialog*>(widget)) continue;
    painter.drawPixmap(widget->pos(), widget->grab());
  }
  painter.end();
  QImage soft = blurred(image, static_cast<int>(kDialog.backdropBlur * ratio));
  soft.setDevicePixelRatio(ratio);
  backdrop_ = soft;
}

void ModalDialog::blockWindow() {
  for (QObject* child : window_.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget == this || widget->isWindow() || !widget->isEnabled()) continue;
    widget->setEnabled(false);
    blocked_.emplace_back(widget);
  }
}

void ModalDialog::releaseWindow() {
  for (const QPointer<QWidget>& widget : blocked_) {
    if (widget) widget->setEnabled(true);
  }
  blocked_.clear();
}

int ModalDialog::panelWidth() const {
  const int wanted = width_ == DialogWidth::wide ? kDialog.wideWidth : kDialog.width;
  return std::max(0, std::min(wanted, width() - kDialog.windowMargin));
}

int ModalDialog::maximumPanelHeight() const {
  return std::min(static_cast<int>(height() * kDialog.heightShare), kDialog.maxHeight);
}

void ModalDialog::relayout() {
  const int w = panelWidth();
  int bodyHeight = 0;
  if (content_) {
    const int inner = w - 2 * panel_->frameWidth();
    bodyHeight =
        content_->hasHeightForWidth() ? content_->heightForWidth(inner) : content_->sizeHint().height();
    if (content_->layout() && content_->layout()->hasHeightForWidth()) {
      bodyHeight = content_->layout()->totalHeightForWidth(inner);
    }
  }
  const int headerHeight = panel_->layout()->itemAt(0)->sizeHint().height();
  int h = std::min(headerHeight + bodyHeight + 2 * panel_->frameWidth(), maximumPanelHeight());
  QRect box((width() - w) / 2, (height() - h) / 2, w, h);
  // Once open, the panel stays where the user found it whatever its content does (another tab, a new
  // row): it may grow downwards, never shrinks, and moves up only as far as it must to stay in the window.
  // Only a change of the window's size places it afresh.
  if (placed_ && isVisible()) {
    h = std::max(h, std::min(panel_->height(), maximumPanelHeight()));
    const int top = std::clamp(panel_->y(), 0, std::max(0, height() - h));
    box = QRect((width() - w) / 2, top, w, h);
  }
  placed_ = isVisible();
  if (panel_->geometry() != box) {
    panel_->setGeometry(box);
    shadow_ = shadowImage(box.size());
  }
  update();
}

bool ModalDialog::event(QEvent* event) {
  // Escape belongs to the dialog even where a field or a shortcut would take it.
  if (event->type() == QEvent::ShortcutOverride) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

bool ModalDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Resize && isVisible()) {
    setGeometry(window_.rect());
  } else if (watched == content_ && event->type() == QEvent::LayoutRequest) {
    relayout();
  }
  return QWidget::eventFilter(watched, event);
}

void ModalDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    emit closeRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ModalDialog::mousePressEvent(QMouseEvent* event) {
  pressOutside_ = !panel_->geometry().contains(event->position().toPoint());
  event->accept();
}

void ModalDialog::mouseReleaseEvent(QMouseEvent* event) {
  const bool outside = !panel_->geometry().contains(event->position().toPoint());
  event->accept();
  if (pressOutside_ && outside) {
    pressOutside_ = false;
    emit closeRequested();
  }
}

void ModalDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placed_ = false;
  if (isVisible() && !backdrop_.isNull() && backdrop_.size() != size() * devicePixelRatioF()) {
    // The window behind is disabled now; its look under the blur and dimming is close enough.
    grabBackdrop();
  }
  relayout();
}

void ModalDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!backdrop_.isNull()) painter.drawImage(rect(), backdrop_);
  painter.fillRect(rect(), theme::qcolor(theme::state::kBackdrop));
  if (!shadow_.isNull()) {
    const int reach = kDialog.shadowBlur / 2;
    painter.drawImage(panel_->pos() + QPoint(-reach, -reach + kDialog.shadowY), shadow_);
  }
}

}  // namespace molvar::dialogs
