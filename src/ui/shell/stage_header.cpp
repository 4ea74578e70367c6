#include "ui/shell/stage_header.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/viewport_decoration.h"

namespace molvar::shell {

namespace {

widgets::IconButton* stageAction(QWidget* parent, const char* name, QAction& action) {
  auto* button = new widgets::IconButton(QString(), {}, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setLook(widgets::looks::framed());
  bindButton(*button, action, ButtonFace::iconOnly);
  return button;
}

}  // namespace

StageHeader::StageHeader(ShellCommands& commands, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("stageHeader"));
  setFixedHeight(theme::kStage.header);

  // The title's display face sets tight lines, and its capitals stand taller than the line box, as the
  // design draws them: the title is placed by hand so its glyphs may reach into the kicker's line.
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("sceneTitle"));
  title_->setFont(theme::font(theme::type::kSceneTitle));
  title_->setTextFormat(Qt::PlainText);
  title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  kicker_ = new QWidget(this);
  kicker_->setObjectName(QStringLiteral("kicker"));
  auto* kicker = new QHBoxLayout(kicker_);
  kicker->setContentsMargins(0, 0, 0, 0);
  kicker->setSpacing(0);
  runDot_ = new widgets::RunDot(kicker_);
  runState_ = new QLabel(kicker_);
  runState_->setObjectName(QStringLiteral("runState"));
  runState_->setFont(theme::font(theme::type::kSceneKicker));
  auto* separator = new QWidget(kicker_);
  separator->setObjectName(QStringLiteral("kickerSeparator"));
  separator->setAttribute(Qt::WA_StyledBackground);
  separator->setFixedSize(1, theme::kStage.kickerSeparatorHeight);
  environment_ = new QLabel(kicker_);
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

  actions_ = new QWidget(this);
  actions_->setObjectName(QStringLiteral("stageActions"));
  auto* actions = new QHBoxLayout(actions_);
  actions->setContentsMargins(0, 0, 0, 0);
  actions->setSpacing(theme::kStage.actionsGap);
  actions->addWidget(stageAction(actions_, "undoButton", commands.action(Command::undo)));
  actions->addWidget(stageAction(actions_, "redoButton", commands.action(Command::redo)));
  actions->addWidget(stageAction(actions_, "saveButton", commands.action(Command::save)));
  actions->addWidget(stageAction(actions_, "captureButton", commands.action(Command::capture)));
  actions->addWidget(stageAction(actions_, "hideUiButton", commands.action(Command::hideUi)));
  inspectorToggle_ = stageAction(actions_, "inspectorToggle", commands.action(Command::inspectorToggle));
  actions->addWidget(inspectorToggle_);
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
    clearKicker();
  }
  if (inspectorToggle_->isHidden() == view.narrow) {
    inspectorToggle_->setVisible(view.narrow);
    placeParts();
  }
}

void StageHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QFont font = theme::font(theme::type::kSceneTitle, theme::sceneTitlePixelSize(window()->width()));
  if (title_->font() != font) title_->setFont(font);
  placeParts();
}

void StageHeader::placeParts() {
  const int bottom = height() - theme::kStage.headerBottomInset;
  actions_->adjustSize();
  const int actionsLeft = width() - actions_->width();
  actions_->move(actionsLeft, bottom - theme::kStage.actionsBottomInset - actions_->height());
  const int textWidth = std::max(0, actionsLeft - theme::kStage.headerGap);
  kicker_->setGeometry(0, 0, textWidth, kicker_->sizeHint().height());
  // The title's full glyph box ends at the header's bottom edge: its descenders use the inset below the
  // line box, its tall capitals the room beside the kicker.
  const int full = QFontMetrics(title_->font()).height();
  title_->setGeometry(0, height() - full, textWidth, full);
  kicker_->raise();
  fitTitle();
  clearKicker();
}

// A capital with a mark above it (the dot of İ, the rings of Å) stands taller than the room beside the
// kicker: such a title goes down into the room its missing descenders leave, and only if that is not
// enough takes a smaller size, so the mark never touches the status line.
void StageHeader::clearKicker() {
  constexpr int kKickerGap = 3;
  const QFont wanted = theme::font(theme::type::kSceneTitle, theme::sceneTitlePixelSize(window()->width()));
  QFont font = wanted;
  const int kickerBottom = kicker_->geometry().bottom() + 1 + kKickerGap;
  for (int guard = 0; guard < 24; ++guard) {
    const QFontMetrics metrics(font);
    const QRect glyphs = metrics.tightBoundingRect(title_->text());
    const int full = metrics.height();
    const int baseline = height() - full + metrics.ascent();
    const int lowest = std::max(0, glyphs.bottom());  // below the baseline
    const int room = std::max(0, height() - 1 - (baseline + lowest));
    const int needed = kickerBottom - (baseline + glyphs.top());
    if (needed <= room) {
      if (title_->font() != font) title_->setFont(font);
      title_->setGeometry(0, height() - full + std::max(0, needed), title_->width(), full);
      return;
    }
    font.setPixelSize(font.pixelSize() - 1);
  }
}

// The title stays on one line and ends in an ellipsis when the name is longer than the room.
void StageHeader::fitTitle() {
  const int room = std::max(0, title_->width());
  const QString shown = title_->fontMetrics().elidedText(fullTitle_, Qt::ElideRight, room);
  if (title_->text() != shown) title_->setText(shown);
}

}  // namespace molvar::shell
