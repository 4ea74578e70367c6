/*
 * Lays out the playback controls in two groups and mirrors the view's state in them. Buttons are
 * bound to the shell's actions, while the speed, camera and take position controls report through
 * the bar's own signals. Those three are also written to by render(), so rendering_ is raised for
 * its whole length and their handlers stay quiet meanwhile. Without that, showing a state could be
 * sent back as a user's choice.
 */
#include "ui/shell/transport_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/range_slider.h"

namespace molvar::shell {

namespace {

// The button starts without text or icon and is tied to its action by bindButton(), so callers
// supply only a name, an action and, if need be, a look.
widgets::IconButton* transportButton(QWidget* parent, const char* name, QAction& action,
                                     const widgets::IconButtonLook& look = widgets::looks::plain()) {
  auto* button = new widgets::IconButton(QString(), {}, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setLook(look);
  bindButton(*button, action, ButtonFace::iconOnly);
  return button;
}

QWidget* divider(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setObjectName(QStringLiteral("transportDivider"));
  line->setAttribute(Qt::WA_StyledBackground);
  line->setFixedSize(1, theme::kTransport.dividerHeight);
  return line;
}

// The row has no parent at first; addLayout() on the bar's main row takes ownership of it. The
// widgets put in it are created with the bar as parent, so they don't depend on that order.
QHBoxLayout* group() {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme::kTransport.groupGap);
  return row;
}

}  // namespace

TransportBar::TransportBar(ShellCommands& commands, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("transport"));
  setFixedHeight(theme::kStage.transport);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme::kTransport.inset, 0, theme::kTransport.inset, 0);
  row->setSpacing(theme::kTransport.gap);

  auto* left = group();
  play_ = transportButton(this, "playButton", commands.action(Command::togglePlay), widgets::looks::play());
  left->addWidget(play_);
  left->addSpacing(theme::kTransport.playMargin);
  left->addWidget(transportButton(this, "stepButton", commands.action(Command::singleStep)));
  left->addWidget(transportButton(this, "resetButton", commands.action(Command::reset)));
  left->addSpacing(theme::kTransport.dividerMargin);
  left->addWidget(divider(this));
  left->addSpacing(theme::kTransport.dividerMargin);
  clock_ = new QLabel(this);
  clock_->setObjectName(QStringLiteral("clock"));
  clock_->setFont(theme::font(theme::type::kClock));
  left->addWidget(clock_);
  // A take's position and its hand-over show only while a take plays.
  takePosition_ = new widgets::RangeSlider(QString(), 0, 1, 0.001, this);
  takePosition_->setObjectName(QStringLiteral("takePosition"));
  // The slider works in shares from 0 to 1 and reads out whole percentages: 0.126 becomes 12.6, is
  // rounded to 13 and shows as "13%".
  takePosition_->setReadout(
      [](double share) { return QString::number(std::lround(share * 100)) + QLatin1Char('%'); });
  takePosition_->setFixedWidth(theme::kTransport.speedChoiceWidth * 2);
  takePosition_->hide();
  // Each seek replays up to the chosen step: a drag shows where it is and seeks once, where it ends.
  connect(takePosition_, &widgets::RangeSlider::valueSettled, this, [this](double share) {
    if (!rendering_) emit takePositionChosen(share);
  });
  left->addSpacing(theme::kTransport.dividerMargin);
  left->addWidget(takePosition_);
  // Built by hand because transportButton() binds icon-only buttons and this one shows its text.
  auto* continueTake = new widgets::IconButton(QString(), {}, this);
  continueTake->setObjectName(QStringLiteral("continueTakeButton"));
  bindButton(*continueTake, commands.action(Command::continueTake), ButtonFace::textOnly);
  continueTake->hide();
  continueTake_ = continueTake;
  left->addWidget(continueTake);
  row->addLayout(left);
  // The stretch takes up the spare width, which keeps one group at each end of the bar.
  row->addStretch();

  auto* right = group();
  right->addWidget(transportButton(this, "slowButton", commands.action(Command::slow)));
  speed_ = new widgets::ChoiceBox(QString(), this);
  speed_->setObjectName(QStringLiteral("speedChoice"));
  speed_->setFixedWidth(theme::kTransport.speedChoiceWidth);
  // The time-scale choice reads in the mono face, at the choice's size.
  speed_->setFont(theme::font(theme::TypeStyle{theme::Family::mono, 500, theme::type::kChoiceBox.pixelSize}));
  // Each entry carries its rate as a double beside the label. The chosen handler and the
  // comparison in render() both work on that number, not on the text.
  for (double rate : kSpeedChoices) speed_->addEntry(fromUtf8(speedLabel(rate)), rate);
  connect(speed_, &widgets::ChoiceBox::chosen, this, [this](const QVariant& value) {
    if (!rendering_) emit rateChosen(value.toDouble());
  });
  right->addWidget(speed_);
  camera_ = new widgets::ChoiceBox(QString(), this);
  camera_->setObjectName(QStringLiteral("cameraChoice"));
  camera_->setFixedWidth(theme::kTransport.cameraChoiceWidth);
  // Entries start with empty labels, which render() fills in the current language. They are added
  // in table order, because render() looks up the label of entry i in kCameraChoices[i].
  for (const CameraChoice& choice : kCameraChoices)
    camera_->addEntry(QString(), static_cast<int>(choice.mode));
  connect(camera_, &widgets::ChoiceBox::chosen, this, [this](const QVariant& value) {
    if (!rendering_) emit cameraChosen(static_cast<CameraMode>(value.toInt()));
  });
  right->addWidget(camera_);
  record_ = transportButton(this, "recordTakeButton", commands.action(Command::recordTake));
  // A switch for assistive technology too: checked while the take records.
  record_->setCheckable(true);
  right->addWidget(record_);
  replay_ = transportButton(this, "replayButton", commands.action(Command::replay));
  right->addWidget(replay_);
  row->addLayout(right);
}

void TransportBar::render(const ShellView& view) {
  // Cleared again on the last line. A return added in between would leave it set, and speed,
  // camera and position choices would then be dropped.
  rendering_ = true;
  // Without a status the clock shows the format of time 0, the rate falls back to 1.0 and the
  // camera to orbit.
  const QString clock = fromUtf8(formatClock(view.status ? view.status->time : 0));
  if (clock_->text() != clock) clock_->setText(clock);

  setAccessibleNameIfChanged(*speed_, view.text("speed"));
  setToolTipIfChanged(*speed_, view.text("speed"));
  setEnabledIfChanged(*speed_, view.hasController);
  const double rate = view.status ? view.status->rate : 1.0;
  // The exact comparison of doubles only decides whether to write: a rate that differs from the
  // entry's value in the last digit is shown again at each render.
  if (speed_->value().toDouble() != rate) speed_->showValue(rate);

  setAccessibleNameIfChanged(*camera_, view.text("camera"));
  setToolTipIfChanged(*camera_, view.text("camera"));
  setEnabledIfChanged(*camera_, view.hasController);
  for (int i = 0; i < camera_->count(); ++i) {
    const QString label = view.text(kCameraChoices[static_cast<std::size_t>(i)].labelKey);
    if (camera_->itemText(i) != label) camera_->setItemText(i, label);
  }
  // A click flips a checkable button by itself; this brings it back to the recording state that
  // the view reports.
  if (record_->isChecked() != view.takeRecording) record_->setChecked(view.takeRecording);
  setVisibleIfChanged(*takePosition_, view.takePlaying);
  setVisibleIfChanged(*continueTake_, view.takePlaying);
  if (view.takePlaying) {
    if (takePosition_->label() != view.text("takePosition"))
      takePosition_->setLabel(view.text("takePosition"));
    // While the user drags, the handle is left alone, or the playing take would pull it from under
    // the pointer. The first render after the drag takes up the view's share again.
    if (!takePosition_->dragging() && takePosition_->value() != view.takeShare)
      takePosition_->setValue(view.takeShare);
  }

  const CameraMode camera = view.status ? view.status->camera : CameraMode::orbit;
  // The enum travels through the choice box as an int, the same form in which the constructor
  // stored it.
  if (camera_->value().toInt() != static_cast<int>(camera)) camera_->showValue(static_cast<int>(camera));
  rendering_ = false;
}

}  // namespace molvar::shell
