/*
 * Builds the inspector column and shows one page of a stack according to the view. A click on a
 * tab only emits tabChosen; the selection moves when a later render brings a view with another
 * inspectorTab. Panels come from outside through setPanel and are kept by tab in panels_, the same
 * index that finds the tab's button. When there is nothing to show, render falls back to an empty
 * page that is in the stack from the start.
 */
#include "ui/shell/inspector_frame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/shell/shell_icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/tab_button.h"

namespace molvar::shell {

namespace {

// Gives the order of the tabs from left to right, and render walks the same list.
constexpr std::array<InspectorTab, 3> kTabs{InspectorTab::scene, InspectorTab::object, InspectorTab::build};

// The build tab is labelled with the modules it holds.
std::string_view tabLabelKey(InspectorTab tab) { return tab == InspectorTab::build ? "prefab" : keyOf(tab); }

// The enum's value is the slot in tabButtons_ and panels_. Both hold three entries, so the values
// have to stay within 0 to 2, whatever the order in kTabs.
std::size_t indexOf(InspectorTab tab) { return static_cast<std::size_t>(tab); }

}  // namespace

InspectorFrame::InspectorFrame(ShellCommands& commands, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("inspector"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("inspectorHeader"));
  header->setFixedHeight(theme::kInspector.header);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(theme::kInspector.headerInset, 0, theme::kInspector.headerInset, 0);
  headerRow->setSpacing(theme::kInspector.headerGap);
  auto* icon = new QLabel(header);
  icon->setObjectName(QStringLiteral("inspectorIcon"));
  icon->setPixmap(shellPixmap(theme::icon::kLayers, theme::icons::kHeading, 18, devicePixelRatioF()));
  heading_ = new QLabel(header);
  heading_->setObjectName(QStringLiteral("inspectorHeading"));
  heading_->setFont(theme::font(theme::type::kPanelHeading));
  close_ = new widgets::IconButton(QString(), theme::icon::kCross, header);
  close_->setObjectName(QStringLiteral("inspectorClose"));
  close_->setLook(widgets::looks::plain());
  bindButton(*close_, commands.action(Command::closeInspector), ButtonFace::iconOnly);
  headerRow->addWidget(icon);
  headerRow->addWidget(heading_);
  headerRow->addStretch();
  headerRow->addWidget(close_);
  column->addWidget(header);

  tabs_ = new QWidget(this);
  tabs_->setObjectName(QStringLiteral("inspectorTabs"));
  tabs_->setAttribute(Qt::WA_StyledBackground);
  tabs_->setFixedHeight(theme::kInspector.tabs);
  auto* tabRow = new QHBoxLayout(tabs_);
  tabRow->setContentsMargins(theme::kInspector.tabsInset, 0, theme::kInspector.tabsInset, 0);
  tabRow->setSpacing(theme::kInspector.tabsGap);
  for (InspectorTab tab : kTabs) {
    auto* button = new widgets::TabButton(QString(), widgets::TabButton::Kind::tab, tabs_);
    button->setObjectName(QStringLiteral("tab_") + fromUtf8(keyOf(tab)));
    button->setMinimumWidth(theme::kInspector.tabMinWidth);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    connect(button, &QAbstractButton::clicked, this, [this, tab] { emit tabChosen(tab); });
    tabRow->addWidget(button);
    tabButtons_[indexOf(tab)] = button;
  }
  tabRow->addStretch();
  column->addWidget(tabs_);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("inspectorContent"));
  // The pages take the width of the viewport, which suits a column that has no horizontal scroll
  // bar; only taller content scrolls.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Created without a parent because the scroll area takes ownership in setWidget below.
  pages_ = new QStackedWidget;
  pages_->setObjectName(QStringLiteral("inspectorPages"));
  // This blank page stands in for a missing panel, so the stack has something to switch to before
  // any panel is mounted.
  empty_ = new QWidget(pages_);
  pages_->addWidget(empty_);
  scroll_->setWidget(pages_);
  column->addWidget(scroll_, 1);
}

// Passing null clears the tab. A new panel is added to the stack, which becomes its parent, but is
// not brought to the front here; the next render selects the page.
void InspectorFrame::setPanel(InspectorTab tab, QWidget* panel) {
  QWidget*& slot = panels_[indexOf(tab)];
  if (slot) {
    // removeWidget takes the old panel out of the stack without deleting it. deleteLater then
    // waits for the event loop, so a panel that is still handling an event can finish first.
    pages_->removeWidget(slot);
    slot->deleteLater();
  }
  slot = panel;
  if (panel) pages_->addWidget(panel);
}

// Null while nothing is mounted for the tab.
QWidget* InspectorFrame::panel(InspectorTab tab) const { return panels_[indexOf(tab)]; }

void InspectorFrame::render(const ShellView& view) {
  const QString heading = view.text("scene");
  if (heading_->text() != heading) heading_->setText(heading);
  setAccessibleNameIfChanged(*this, heading);
  // The close button is offered only in the narrow layout.
  setVisibleIfChanged(*close_, view.narrow);
  const bool building = view.mode() == "build";
  for (InspectorTab tab : kTabs) {
    widgets::TabButton& button = *tabButtons_[indexOf(tab)];
    const QString label = view.text(tabLabelKey(tab));
    setTextIfChanged(button, label);
    setAccessibleNameIfChanged(button, label);
    // Scene and object tabs stay visible in each mode; the build tab appears in build mode alone.
    // Hiding it does not change which tab the view has selected.
    setVisibleIfChanged(button, tab != InspectorTab::build || building);
    button.setActive(view.inspectorTab == tab);
  }
  // A panel needs a controller, a status and something mounted for the tab. If the object tab is
  // selected but no status has arrived, for instance, the empty page shows while the object tab is
  // still marked active.
  QWidget* shown = empty_;
  if (view.hasController && view.status && panels_[indexOf(view.inspectorTab)]) {
    shown = panels_[indexOf(view.inspectorTab)];
  }
  if (pages_->currentWidget() != shown) pages_->setCurrentWidget(shown);
}

}  // namespace molvar::shell
