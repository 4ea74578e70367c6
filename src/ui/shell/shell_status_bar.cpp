/*
 * Builds a fixed row of labels once and afterwards only changes their texts and the run dot from
 * the view passed in. The constructor makes every widget that render writes to, so render uses
 * them without null checks. Without a status it falls back to the ready state, zero counts, a 1×
 * rate and 0 FPS, so the bar still reads sensibly. The graphics API label is filled in the
 * constructor and render leaves it alone.
 */
#include "ui/shell/shell_status_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/shell/shell_icons.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/viewport_decoration.h"

namespace molvar::shell {

namespace {

// The graphics API the viewport draws with, named as users and drivers know it.
const QString kGraphicsApi = QStringLiteral("OpenGL");

QLabel* statusText(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(theme::font(theme::type::kStatusBar));
  // Plain text keeps Qt from guessing at rich text, so a string that looks like markup is shown as
  // written.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* statusIcon(QWidget* parent, std::string_view icon) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("statusIcon"));
  const int size = theme::kStatusBar.icon;
  label->setPixmap(shellPixmap(icon, theme::icons::kStatusBar, size, label->devicePixelRatioF()));
  return label;
}

// The layout starts without a parent; the constructor's addLayout call hands it to the bar's row,
// which then owns it.
QHBoxLayout* item() {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme::kStatusBar.iconGap);
  return row;
}

// The right group's items each stand behind a thin left rule.
QWidget* ruledItem(QWidget* parent, QLabel* label) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("statusRuled"));
  // A plain QWidget needs this attribute for the style sheet's left border to be painted.
  box->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(theme::kStatusBar.itemInset, 0, 0, 0);
  // The label was created under the bar and moves under the box, so it is now deleted with the
  // box; the pointers that render uses stay valid.
  label->setParent(box);
  row->addWidget(label);
  return box;
}

}  // namespace

ShellStatusBar::ShellStatusBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("statusBar"));
  widgets::setAccessibleRole(*this, QAccessible::StatusBar);
  setFixedHeight(theme::kWindow.statusBar);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme::kStatusBar.inset, 0, theme::kStatusBar.inset, 0);
  row->setSpacing(theme::kStatusBar.gap);

  auto* run = item();
  dot_ = new widgets::RunDot(this);
  runState_ = statusText(this, "statusRun");
  // Replaces the icon gap set by item(): the dot's widget already includes room for its glow,
  // which separates it from the text.
  run->setSpacing(0);
  run->addWidget(dot_);
  run->addWidget(runState_);
  row->addLayout(run);
  auto* objects = item();
  objects->addWidget(statusIcon(this, theme::icon::kBox));
  objects_ = statusText(this, "statusObjects");
  objects->addWidget(objects_);
  row->addLayout(objects);
  auto* steps = item();
  steps->addWidget(statusIcon(this, theme::icon::kPulse));
  steps_ = statusText(this, "statusSteps");
  steps->addWidget(steps_);
  row->addLayout(steps);
  row->addStretch();

  auto* right = new QHBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(theme::kStatusBar.rightGap);
  rate_ = statusText(this, "statusRate");
  fps_ = statusText(this, "statusFps");
  QLabel* api = statusText(this, "statusApi");
  api->setText(kGraphicsApi);
  right->addWidget(ruledItem(this, rate_));
  right->addWidget(ruledItem(this, fps_));
  right->addWidget(ruledItem(this, api));
  row->addLayout(right);
}

void ShellStatusBar::render(const ShellView& view) {
  const SandboxStatus* status = view.status;
  dot_->setLit(status && status->playing);
  std::optional<RunState> run;
  // Without a status, run stays empty and runStateKey answers ready.
  if (status) run = RunState{status->replay, status->playing, status->steps};
  const auto show = [](QLabel& label, const QString& text) {
    if (label.text() != text) label.setText(text);
  };
  show(*runState_, view.text(runStateKey(run)));
  show(*objects_, fromUtf8(countedText(status ? status->objects : 0, "objectCount", view.language)));
  show(*steps_, fromUtf8(countedText(status ? status->steps : 0, "stepCount", view.language)));
  show(*rate_, status ? fromUtf8(rateItem(status->rate, status->behind, status->realRate,
                                          view.text("behind").toStdString()))
                      : fromUtf8(plainRate(1.0)));
  show(*fps_, QString::number(status ? status->fps : 0) + QStringLiteral(" FPS"));
}

}  // namespace molvar::shell
