/*
 * Stacks a logo, a text line and a retry button, then lets each `render` decide from the view
 * alone whether the overlay shows, which line it carries and whether retry is offered. `wanted`
 * and `lineKey` are static and keep no state, so the same view gives the same answer.
 */
#include "ui/shell/start_overlay.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/shell/shell_icons.h"
#include "ui/theme/measures.h"

namespace molvar::shell {

StartOverlay::StartOverlay(ShellCommands& commands, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("startOverlay"));
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  const int inset = theme::kOverlay.startInset;
  column->setContentsMargins(inset, inset, inset, inset);
  column->setSpacing(theme::kOverlay.startGap);
  // This stretch and the one added last share the spare height, which centres the column.
  column->addStretch();
  logo_ = new QLabel(this);
  logo_->setObjectName(QStringLiteral("startLogo"));
  logo_->setPixmap(logoPixmap(theme::kOverlay.startLogo, devicePixelRatioF()));
  logo_->setAlignment(Qt::AlignCenter);
  column->addWidget(logo_, 0, Qt::AlignHCenter);
  line_ = new QLabel(this);
  line_->setObjectName(QStringLiteral("startLine"));
  line_->setAlignment(Qt::AlignCenter);
  line_->setWordWrap(true);
  column->addWidget(line_);
  retry_ = new QPushButton(this);
  retry_->setObjectName(QStringLiteral("retryButton"));
  retry_->setProperty("primary", true);
  bindButton(*retry_, commands.action(Command::retry), ButtonFace::textOnly);
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addStretch();
}

bool StartOverlay::wanted(const ShellView& view) {
  return !view.status || view.status->lost || view.startFailed;
}

std::string_view StartOverlay::lineKey(const ShellView& view) {
  // Failure is asked first: with a failed start and a lost context together, the line is
  // `unavailable`, matching the retry button.
  if (view.startFailed) return "unavailable";
  if (view.status && view.status->lost) return "contextLost";
  return "loading";
}

void StartOverlay::render(const ShellView& view) {
  const bool shown = wanted(view);
  setVisibleIfChanged(*this, shown);
  // While hidden, the old text stays; the next render that shows the overlay refreshes it.
  if (!shown) return;
  const QString line = view.text(lineKey(view));
  if (line_->text() != line) line_->setText(line);
  setAccessibleNameIfChanged(*line_, line);
  setVisibleIfChanged(*retry_, view.startFailed);
}

}  // namespace molvar::shell
