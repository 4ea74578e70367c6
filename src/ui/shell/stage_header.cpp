#include "ui/shell/stage_header.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/shell/run_dot.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"

namespace molvar::shell {

namespace {

QToolButton* stageAction(QWidget* parent, const char* name, QAction& action) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setProperty("iconButton", true);
  button->setProperty("stageAction", true);
  button->setFixedSize(theme::kIconButton.size, theme::kIconButton.size);
  button->setIconSize({theme::kIconButton.icon, theme::kIconButton.icon});
  bindButton(*button, action, ButtonFace::iconOnly);
  return button;
}

}  // namespace

StageHeader::StageHeader(ShellCommands& commands, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("stageHeader"));
  setFixedHeight(theme::kStage.header);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, theme::kStage.headerBottomInset);
  row->setSpacing(theme::kStage.headerGap);

  auto* titleBlock = new QVBoxLayout;
  titleBlock->setContentsMargins(0, 0, 0, 0);
  titleBlock->setSpacing(theme::kStage.titleGap);
  auto* kicker = new QHBoxLayout;
  kicker->setContentsMargins(0, 0, 0, 0);
  kicker->setSpacing(0);
  runDot_ = new RunDot(this);
  runState_ = new QLabel(this);
  runState_->setObjectName(QStringLiteral("runState"));
  runState_->setFont(theme::font(theme::type::kSceneKicker));
  auto* separator = new QWidget(this);
  separator->setObjectName(QStringLiteral("kickerSeparator"));
  separator->setAttribute(Qt::WA_StyledBackground);
  separator->setFixedSize(1, theme::kStage.kickerSeparatorHeight);
  environment_ = new QLabel(this);
  environment_->setObjectName(QStringLiteral("environment"));
  environment_->setFont(theme::font(theme::type::kSceneKicker));
  // The dot's widget is wider than the dot by its glow on each side; the glow is the gap to the text.
  kicker->addWidget(runDot_);
  kicker->addWidget(runState_);
  kicker->addSpacing(6 + theme::kStage.kickerSeparatorMargin);
  kicker->addWidget(separator, 0, Qt::AlignVCenter);
  kicker->addSpacing(6 + theme::kStage.kickerSeparatorMargin);
  kicker->addWidget(environment_);
  kicker->addStretch();
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("sceneTitle"));
  title_->setFont(theme::font(theme::type::kSceneTitle));
  title_->setTextFormat(Qt::PlainText);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titleBlock->addStretch();
  titleBlock->addLayout(kicker);
  titleBlock->addWidget(title_);
  row->addLayout(titleBlock, 1);

  auto* actions = new QHBoxLayout;
  actions->setContentsMargins(0, 0, 0, theme::kStage.actionsBottomInset);
  actions->setSpacing(theme::kStage.actionsGap);
  actions->addWidget(stageAction(this, "undoButton", commands.action(Command::undo)), 0, Qt::AlignBottom);
  actions->addWidget(stageAction(this, "saveButton", commands.action(Command::save)), 0, Qt::AlignBottom);
  actions->addWidget(stageAction(this, "captureButton", commands.action(Command::capture)), 0, Qt::AlignBottom);
  actions->addWidget(stageAction(this, "hideUiButton", commands.action(Command::hideUi)), 0, Qt::AlignBottom);
  inspectorToggle_ = stageAction(this, "inspectorToggle", commands.action(Command::inspectorToggle));
  actions->addWidget(inspectorToggle_, 0, Qt::AlignBottom);
  row->addLayout(actions);
}

void StageHeader::render(const ShellView& view) {
  runDot_->setLit(view.status && view.status->playing);
  std::optional<RunState> run;
  if (view.status) run = RunState{view.status->replay, view.status->playing, view.status->steps};
  const QString state = upperText(view.text(runStateKey(run)), view.language);
  if (runState_->text() != state) runState_->setText(state);
  const std::string_view environmentKey =
      view.status ? keyOf(view.status->environment) : std::string_view("industrial");
  const QString environment = upperText(view.text(environmentKey), view.language);
  if (environment_->text() != environment) environment_->setText(environment);
  const QString title = view.status ? fromUtf8(view.status->name) : view.text("intro");
  if (title != fullTitle_) {
    fullTitle_ = title;
    setAccessibleNameIfChanged(*title_, title);
    fitTitle();
  }
  setVisibleIfChanged(*inspectorToggle_, view.narrow);
}

void StageHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QFont font = theme::font(theme::type::kSceneTitle, theme::sceneTitlePixelSize(window()->width()));
  if (title_->font() != font) {
    title_->setFont(font);
    title_->setMinimumHeight(QFontMetrics(font).height());
  }
  fitTitle();
}

// The title stays on one line and ends in an ellipsis when the name is longer than the room.
void StageHeader::fitTitle() {
  const int room = std::max(0, title_->width());
  const QString shown = title_->fontMetrics().elidedText(fullTitle_, Qt::ElideRight, room);
  if (title_->text() != shown) title_->setText(shown);
}

}  // namespace molvar::shell
