/*
 * Shows an icon above a wrapped text, split between two painters: paintEvent draws the icon, and a
 * child QLabel in a layout draws the text below it. The layout's top margin keeps the label clear
 * of the icon, so both rely on the same kInspector measures and have to change together.
 */
#include "ui/widgets/empty_state.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/colours.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {
// The text's line height: 1.5 times its size.
constexpr int kLineHeightPercent = 150;
}  // namespace

EmptyState::EmptyState(std::string_view icon, const QString& text, QWidget* parent)
    : QWidget(parent), icon_(icon) {
  text_ = new QLabel(this);
  text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::RichText);
  QPalette palette = text_->palette();
  palette.setColor(QPalette::WindowText, qcolor(token::kMuted));
  text_->setPalette(palette);
  auto* column = new QVBoxLayout(this);
  // The icon is painted in the room above the text.
  QMargins margins = kInspector.emptyInset.margins();
  margins.setTop(margins.top() + kInspector.emptyIcon + kInspector.emptyIconGap);
  column->setContentsMargins(margins);
  column->addWidget(text_);
  // The stretch takes the spare height, so the text stays right under the icon in a tall panel.
  column->addStretch(1);
  setText(text);
}

void EmptyState::setText(const QString& text) {
  // Rich text for the line height only; the text itself is escaped.
  text_->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                     .arg(kLineHeightPercent)
                     .arg(text.toHtmlEscaped()));
  // The accessible names hold the plain text, since the label's own text is markup; text() reads
  // it back from there.
  text_->setAccessibleName(text);
  setAccessibleName(text);
}

QString EmptyState::text() const { return accessibleName(); }

void EmptyState::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int side = kInspector.emptyIcon;
  const QPixmap drawn = IconLibrary::instance().pixmap(icon_, state::kEmptyIcon, side, devicePixelRatioF());
  painter.drawPixmap((width() - side) / 2, kInspector.emptyInset.vertical, drawn);
}

}  // namespace molvar::widgets
