#include "ui/shell/replay_popover.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/theme/measures.h"
#include "ui/theme/typography.h"

namespace molvar::shell {

namespace {

QPushButton* popoverButton(QWidget* parent, const char* name, QAction& action, ButtonFace face) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setProperty("smallButton", true);
  bindButton(*button, action, face);
  return button;
}

}  // namespace

ReplayPopover::ReplayPopover(ShellCommands& commands, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("replayPopover"));
  auto* column = new QVBoxLayout(this);
  const int inset = theme::kTransport.replayInset;
  column->setContentsMargins(inset, inset, inset, inset);
  column->setSpacing(theme::kTransport.replayGap);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("replayTitle"));
  title_->setFont(theme::font(theme::type::kSectionHeading));
  column->addWidget(title_);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("replaySlider"));
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (!rendering_) emit seekRequested(value);
  });
  column->addWidget(slider_);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(theme::kTransport.replayButtonGap);
  playback_ = popoverButton(this, "replayPlayback", commands.action(Command::replayPlayback), ButtonFace::iconAndText);
  buttons->addWidget(playback_);
  buttons->addWidget(popoverButton(this, "resumeLive", commands.action(Command::resumeLive), ButtonFace::textOnly));
  column->addLayout(buttons);
  auto* snapshots = new QHBoxLayout;
  snapshots->setContentsMargins(0, 0, 0, 0);
  snapshots->setSpacing(theme::kTransport.replayButtonGap);
  snapshots->addWidget(popoverButton(this, "snapshotButton", commands.action(Command::snapshot), ButtonFace::textOnly));
  snapshots->addWidget(
      popoverButton(this, "restoreSnapshot", commands.action(Command::restoreSnapshot), ButtonFace::textOnly));
  column->addLayout(snapshots);
}

void ReplayPopover::render(const ShellView& view) {
  const bool open = view.replayOpen && !view.uiHidden;
  setVisibleIfChanged(*this, open);
  if (!open) return;
  rendering_ = true;
  const QString title = upperText(view.text("replay"), view.language);
  if (title_->text() != title) title_->setText(title);
  setAccessibleNameIfChanged(*this, view.text("replay"));
  setAccessibleNameIfChanged(*slider_, view.text("replay"));
  // Without a status the bound reads one frame, so the slider still shows its track.
  const int rewindable = view.status ? view.status->rewindable : 1;
  const int maximum = std::max(0, rewindable - 1);
  if (slider_->minimum() != -1 || slider_->maximum() != maximum) slider_->setRange(-1, maximum);
  const int value = view.status ? view.status->replay : -1;
  if (slider_->value() != value && !slider_->isSliderDown()) slider_->setValue(value);
  setEnabledIfChanged(*slider_, view.hasController && view.status && view.status->rewindable > 0);
  rendering_ = false;
  raise();
}

}  // namespace molvar::shell
