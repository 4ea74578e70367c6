/*
 * Builds the popover once in the constructor, then keeps it in step through two entries: render()
 * with the shell's view and showClipProgress() with the state of a clip being written. The command
 * buttons run through their bound actions, while the slider and the quality buttons report by
 * signal. What the shell makes of those signals comes back with a later render(). The last clip
 * progress is kept so that a language change can write the time left anew.
 */
#include "ui/shell/replay_popover.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/segment_buttons.h"
#include "ui/widgets/type_label.h"

namespace molvar::shell {

namespace {

constexpr int kSliderWidth = 236;

// The Qt parent owns the button, so callers may drop the pointer; bindButton keeps its text,
// enabled state and click tied to the action from here on.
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
  // The slider's own label row is the popover's title; its read-out counts the frame shown. The frames
  // run from the oldest at the left to the newest, and the live scene is the right end, one step past
  // the newest: the slider's last position.
  slider_ = new widgets::RangeSlider(QString(), 0, 1, 1, this);
  slider_->setObjectName(QStringLiteral("replaySlider"));
  slider_->setMinimumWidth(kSliderWidth);
  // Positions count from 0 and the text from 1: with 120 frames, position 0 reads "1 / 120", 119
  // reads "120 / 120", and 120, the live end, reads as a dash.
  slider_->setReadout([this](double value) {
    const int rewindable = static_cast<int>(slider_->maximum());
    return value >= rewindable ? QStringLiteral("\u2014")
                               : QStringLiteral("%1 / %2").arg(static_cast<int>(value) + 1).arg(rewindable);
  });
  connect(slider_, &widgets::RangeSlider::valueChanged, this, [this](double value) {
    // render() moves the slider too; without this guard its own update would be sent back as a
    // seek.
    if (rendering_) return;
    // The live end goes out as -1; render() likewise reads a negative frame as live.
    emit seekRequested(value >= slider_->maximum() ? -1 : static_cast<int>(value));
  });
  column->addWidget(slider_);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(theme::kTransport.replayButtonGap);
  playback_ = popoverButton(this, "replayPlayback", commands.action(Command::replayPlayback),
                            ButtonFace::iconAndText);
  buttons->addWidget(playback_);
  buttons->addWidget(
      popoverButton(this, "resumeLive", commands.action(Command::resumeLive), ButtonFace::textOnly));
  buttons->addWidget(
      popoverButton(this, "resumeFrame", commands.action(Command::resumeFrame), ButtonFace::textOnly));
  column->addLayout(buttons);
  // The clip's own quality, whatever the window draws at; it cannot change while a clip is written.
  auto* quality = new QHBoxLayout;
  quality->setContentsMargins(0, 0, 0, 0);
  quality->setSpacing(theme::kTransport.replayButtonGap);
  clipQualityLabel_ = new widgets::TypeLabel(theme::type::kSliderReadout, QString(), this);
  clipQualityLabel_->setObjectName(QStringLiteral("clipQualityLabel"));
  // The segments start without text; render() fills in the names in the view's language.
  std::vector<widgets::Segment> segments(std::size(kClipQualities));
  clipQuality_ = new widgets::SegmentButtons(segments, this);
  clipQuality_->setObjectName(QStringLiteral("clipQuality"));
  // The enum's values serve as segment indices here and in render(), so they must keep the order
  // of kClipQualities.
  clipQuality_->setActive(static_cast<int>(kDefaultClipQuality));
  connect(clipQuality_, &widgets::SegmentButtons::pressed, this, [this](int index) {
    // Marks the choice at once; the next render() sets it again from the view.
    clipQuality_->setActive(index);
    emit clipQualityChosen(kClipQualities[static_cast<std::size_t>(index)]);
  });
  clipQualityLabel_->setBuddy(clipQuality_);
  quality->addWidget(clipQualityLabel_);
  quality->addWidget(clipQuality_, 1);
  column->addLayout(quality);
  auto* clips = new QHBoxLayout;
  clips->setContentsMargins(0, 0, 0, 0);
  clips->setSpacing(theme::kTransport.replayButtonGap);
  clip_ = popoverButton(this, "clipButton", commands.action(Command::clip), ButtonFace::textOnly);
  clipProgress_ = new widgets::ProgressBar(this);
  clipProgress_->setObjectName(QStringLiteral("clipProgress"));
  clipProgress_->hide();
  clipTimeLeft_ = new widgets::TypeLabel(theme::type::kSliderReadout, QString(), this);
  clipTimeLeft_->setObjectName(QStringLiteral("clipTimeLeft"));
  clipTimeLeft_->hide();
  clipCancel_ = popoverButton(this, "clipCancel", commands.action(Command::clipCancel), ButtonFace::textOnly);
  clipCancel_->hide();
  clips->addWidget(clip_);
  // Hidden widgets take no room in the layout, so this row holds either the clip button or the
  // bar, time and cancel button, with the bar taking the spare width.
  clips->addWidget(clipProgress_, 1);
  clips->addWidget(clipTimeLeft_);
  clips->addWidget(clipCancel_);
  column->addLayout(clips);
  auto* snapshots = new QHBoxLayout;
  snapshots->setContentsMargins(0, 0, 0, 0);
  snapshots->setSpacing(theme::kTransport.replayButtonGap);
  snapshots->addWidget(
      popoverButton(this, "snapshotButton", commands.action(Command::snapshot), ButtonFace::textOnly));
  snapshots->addWidget(popoverButton(this, "restoreSnapshot", commands.action(Command::restoreSnapshot),
                                     ButtonFace::textOnly));
  column->addLayout(snapshots);
}

void ReplayPopover::showClipProgress(const std::optional<ClipProgress>& progress) {
  clipShown_ = progress;
  const bool running = progress.has_value();
  clip_->setVisible(!running);
  clipProgress_->setVisible(running);
  clipTimeLeft_->setVisible(running);
  clipCancel_->setVisible(running);
  setEnabledIfChanged(*clipQuality_, !running);
  // With no clip the bar and the time keep their last values, unseen until the next progress
  // replaces them.
  if (!progress) return;
  clipProgress_->setProgress(progress->share);
  const QString left = clipTimeLeftText(progress->secondsLeft, language_);
  if (clipTimeLeft_->text() != left) clipTimeLeft_->setText(left);
  setAccessibleNameIfChanged(*clipTimeLeft_, left);
}

void ReplayPopover::render(const ShellView& view) {
  const bool open = view.replayOpen && !view.uiHidden;
  setAccessibleNameIfChanged(*clipProgress_, view.text("clip"));
  if (language_ != view.language) {
    language_ = view.language;
    showClipProgress(clipShown_);  // the time left in the new language
  }
  const QString qualityName = view.text("clipQuality");
  if (clipQualityLabel_->text() != qualityName) clipQualityLabel_->setText(qualityName);
  clipQuality_->setAccessibleGroupName(qualityName);
  for (std::size_t i = 0; i < std::size(kClipQualities); ++i) {
    QAbstractButton& segment = *clipQuality_->segment(static_cast<int>(i));
    const QString name = view.text(keyOf(clipPlan(kClipQualities[i]).frames));
    if (segment.text() != name) segment.setText(name);
    setAccessibleNameIfChanged(segment, name);
  }
  clipQuality_->setActive(static_cast<int>(view.clipQuality));
  setVisibleIfChanged(*this, open);
  // Everything above is kept current while closed as well; the slider catches up on the first
  // render() after opening.
  if (!open) return;
  rendering_ = true;
  setAccessibleNameIfChanged(*this, view.text("replay"));
  if (slider_->label() != view.text("replay")) slider_->setLabel(view.text("replay"));
  // Without a status the bound reads one frame, so the slider still shows its track.
  const int rewindable = view.status ? view.status->rewindable : 1;
  // The range goes first, so that the new value is inside it: growing from 100 to 120 frames, the
  // live position 120 lies beyond the old end.
  if (slider_->maximum() != rewindable) slider_->setRange(0, rewindable);
  const int frame = view.status ? view.status->replay : -1;
  const int value = frame < 0 ? rewindable : frame;
  if (slider_->value() != value) slider_->setValue(value);
  // With no frames recorded the range is 0 to 0 and there is nothing to seek.
  setEnabledIfChanged(*slider_, view.hasController && view.status && view.status->rewindable > 0);
  rendering_ = false;
  // Brings the popover above its sibling widgets on each render while it is open.
  raise();
}

}  // namespace molvar::shell
