/*
 * Stacks the 3D stage and the layers over it, and decides where each one goes and when it shows.
 * No layout manages them: placeLayers() sets positions and stacking by hand, after each resize,
 * each render and the mounting of the stage. render() passes the view on to the toolbox, the
 * overlay and the toast, and first stores uiHidden_, which placeLayers() needs for the inner area.
 * The stage is built early but joins the widget tree only in mountStage().
 */
#include "ui/shell/viewport_frame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "ui/shell/shell_icons.h"
#include "ui/shell/stage_view.h"
#include "ui/shell/start_overlay.h"
#include "ui/shell/toast.h"
#include "ui/shell/toolbox.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/layout_rules.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/viewport_decoration.h"

namespace molvar::shell {

namespace {

QLabel* chipLabel(QWidget* parent, const char* name, const theme::TypeStyle& type) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(theme::font(type));
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

ViewportFrame::ViewportFrame(const AssetTable& assets, ShellCommands& commands, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("viewport"));
  // Created without a parent, so the frame must delete it itself for as long as it is not mounted.
  stage_ = new StageView(assets);
  widgets::setAccessibleRole(*stage_, QAccessible::Canvas);
  decor_ = new widgets::ViewportDecoration(this);

  viewChip_ = new QWidget(this);
  viewChip_->setObjectName(QStringLiteral("viewChip"));
  viewChip_->setAttribute(Qt::WA_StyledBackground);
  viewChip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* chipRow = new QHBoxLayout(viewChip_);
  chipRow->setContentsMargins(theme::kViewport.chipInset.margins());
  chipRow->setSpacing(theme::kViewport.chipGap);
  auto* chipIcon = new QLabel(viewChip_);
  chipIcon->setObjectName(QStringLiteral("viewChipIcon"));
  chipIcon->setPixmap(shellPixmap(theme::icon::kAperture, theme::icons::kChip, 12, devicePixelRatioF()));
  viewChipText_ = chipLabel(viewChip_, "viewChipText", theme::type::kViewChip);
  chipRow->addWidget(chipIcon);
  chipRow->addWidget(viewChipText_);

  toolbox_ = new Toolbox(this);
  hint_ = chipLabel(this, "viewHint", theme::type::kViewHint);
  hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  hint_->setContentsMargins(theme::kViewport.chipInset.margins());
  restore_ = new QPushButton(this);
  restore_->setObjectName(QStringLiteral("restoreButton"));
  restore_->setFont(theme::font(theme::type::kViewHint));
  bindButton(*restore_, commands.action(Command::showUi), ButtonFace::textOnly);
  overlay_ = new StartOverlay(commands, this);
  toast_ = new Toast(this, &commands.action(Command::toastUndo));
}

ViewportFrame::~ViewportFrame() {
  // Once mounted, the stage is a child and Qt deletes it with the frame; deleting it here as well
  // would free it twice.
  if (!stageMounted_) delete stage_;
}

void ViewportFrame::mountStage() {
  if (stageMounted_) return;
  // Set before placeLayers(), which gives the stage a geometry only when this flag is on. It also
  // makes a second call do nothing.
  stageMounted_ = true;
  stage_->setParent(this);
  // A newly parented widget lands on top of its siblings, so it is sent below the decoration and
  // the controls.
  stage_->lower();
  placeLayers();
  // setParent() leaves a widget hidden, so it has to be shown explicitly, here once it has its
  // size.
  stage_->show();
}

void ViewportFrame::render(const ShellView& view) {
  uiHidden_ = view.uiHidden;
  setStyleFlag(*this, "bare", view.uiHidden);
  decor_->setCornerMarksShown(!view.uiHidden);
  const bool tools = !view.uiHidden;
  setVisibleIfChanged(*viewChip_, tools);
  setVisibleIfChanged(*toolbox_, tools);
  setVisibleIfChanged(*hint_, tools);
  setVisibleIfChanged(*restore_, view.uiHidden);
  // With the interface hidden, the chip, the toolbox and the hint are left as they were. The
  // render that brings them back refreshes them in the same pass.
  if (tools) {
    const CameraMode camera = view.status ? view.status->camera : CameraMode::orbit;
    const QString chip = view.text(cameraLabelKey(camera));
    if (viewChipText_->text() != chip) viewChipText_->setText(chip);
    toolbox_->render(view);
    HintInputs hint;
    hint.placing = view.placing;
    hint.camera = camera;
    hint.tool = view.tool();
    hint.mode = view.mode();
    // True only when a status exists and counts zero objects; without a status the scene is not
    // taken to be empty.
    hint.empty = view.status && view.status->objects == 0;
    const QString hintText = view.text(hintKey(hint));
    if (hint_->text() != hintText) hint_->setText(hintText);
  }
  // Runs with the interface hidden too, as the stage itself stays on show.
  describeStage(view);
  overlay_->render(view);
  toast_->render(view);
  // Comes last because new texts change the sizes of the chip and the hint, and both are placed
  // from their right edge.
  placeLayers();
}

// A screen reader's user hears which scene the 3D view shows and how much is in it.
void ViewportFrame::describeStage(const ShellView& view) {
  setAccessibleNameIfChanged(*stage_, view.text("viewport"));
  QString description;
  if (view.status) {
    const SandboxStatus& status = *view.status;
    const QString separator = QStringLiteral(" \u00b7 ");
    description = fromUtf8(status.name) + separator +
                  fromUtf8(countedText(status.objects, "objectCount", view.language)) + separator +
                  view.text("bodies") + QLatin1Char(' ') + QString::number(status.dynamic) + separator +
                  view.text("debris") + QLatin1Char(' ') + QString::number(status.debris);
  }
  // Without a status the description is empty, which clears that of an earlier scene.
  if (stage_->accessibleDescription() != description) stage_->setAccessibleDescription(description);
}

void ViewportFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The sizes follow the whole window, not this frame. They are set before placeLayers(), where
  // fitHeight() uses the new margin and button sizes.
  toolbox_->setLayout(theme::layoutForWindow(window()->size()).toolbox);
  placeLayers();
}

void ViewportFrame::placeLayers() {
  // With the interface shown, one pixel is left free on each side: a frame of 800 by 600 gives an
  // inner area of 798 by 598 at (1, 1). Hidden, the layers fill the frame.
  const QRect inner = uiHidden_ ? rect() : rect().adjusted(1, 1, -1, -1);
  if (stageMounted_) stage_->setGeometry(inner);
  decor_->setGeometry(inner);
  overlay_->setGeometry(inner);

  viewChip_->adjustSize();
  // adjustSize() has to come first, since the position depends on the width. In a frame 800 wide
  // with chipRight 12, a chip 90 wide starts at 698.
  viewChip_->move(width() - theme::kViewport.chipRight - viewChip_->width(), theme::kViewport.chipTop);
  toolbox_->fitHeight(height());
  toolbox_->move(theme::kToolbox.left, (height() - toolbox_->height()) / 2);
  hint_->adjustSize();
  hint_->move(width() - theme::kViewport.hintRight - hint_->width(),
              height() - theme::kViewport.hintBottom - hint_->height());
  restore_->adjustSize();
  // Uses the same corner as the hint; render() shows one or the other, so they don't overlap.
  restore_->move(width() - theme::kViewport.hintRight - restore_->width(),
                 height() - theme::kViewport.hintBottom - restore_->height());

  // Each raise() puts its widget above those raised before it, so the order of these calls is the
  // stacking order, with the start overlay over the chip, the tools and the hint.
  decor_->raise();
  viewChip_->raise();
  toolbox_->raise();
  hint_->raise();
  restore_->raise();
  overlay_->raise();
  // A hidden toast is skipped, as its own render() places it when it appears.
  if (toast_->isVisible()) toast_->place(size());
  toast_->raise();
}

}  // namespace molvar::shell
