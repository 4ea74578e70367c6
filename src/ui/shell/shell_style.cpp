/*
 * Keeps two style sheets as constant text with named colours and hands them out with the colours
 * filled in by the theme. Selectors match object names and dynamic properties set in the widgets'
 * code, so a name changed on one side only makes its rule stop matching without any error. Between
 * rules of equal weight the later one wins, which is why the stageAction rules stand after the
 * iconButton rules they refine. Qt does not restyle a widget when a property such as active
 * changes; setStyleFlag repolishes it for that reason.
 */
#include "ui/shell/shell_style.h"

#include "ui/theme/style_sheet.h"

namespace molvar::shell {

namespace {

// Object names are those the regions give their widgets; [active="true"] marks a control whose command is
// on (the tool in use, the mode shown, slow motion, the open replay popover).
const char* const kTemplate = R"(
#appShell { background: @bg; }
#header { background: @HeaderBackground; border-bottom: 1px solid @line; }
#brand { background: transparent; border: none; padding: 0; }
#brandName { color: @BrandName; }
#brandSubtitle { color: @muted; }
QPushButton[navButton="true"] {
  color: @muted; background: transparent; border: none; border-radius: 0; padding: 0 18px; font: 600 13px "Inter";
}
QPushButton[navButton="true"]:hover:enabled { color: @ButtonHoverText; background: @NavHoverBackground; }
QPushButton[navButton="true"][active="true"] {
  color: @accent; border-bottom: 2px solid @accent;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 transparent, stop:0.1 transparent, stop:1 @NavActiveGlow);
}
#modeChoice { background: transparent; border: none; color: @muted; padding: 0 6px; }
#modeChoice[active="true"] { color: @accent; }
QToolButton[iconButton="true"] {
  color: @IconButtonText; background: transparent; border: 1px solid transparent; border-radius: 4px; padding: 0;
}
QToolButton[iconButton="true"]:hover:enabled { color: @ButtonHoverText; background: @IconButtonHoverBackground; border-color: @IconButtonHoverBorder; }
QToolButton[iconButton="true"][active="true"] { color: @IconButtonActiveText; background: @IconButtonActiveBackground; border-color: @IconButtonActiveBorder; }
QToolButton[stageAction="true"] { background: @StageActionBackground; border-color: @line; }
QToolButton[stageAction="true"]:hover:enabled { background: @StageActionHoverBackground; border-color: @StageActionHoverBorder; }
QToolButton[stageAction="true"][active="true"] { color: @IconButtonActiveText; background: @IconButtonActiveBackground; border-color: @IconButtonActiveBorder; }
#fileButton {
  color: @ButtonText; background: @ButtonBackground; border: 1px solid @line; border-radius: 4px;
  padding: 0 10px; font: 600 11px "Inter";
}
#fileButton:hover { color: @ButtonHoverText; background: @ButtonHoverBackground; border-color: @ButtonHoverBorder; }
#runState, #environment { color: @SceneKicker; }
#kickerSeparator { background: @KickerSeparator; }
#sceneTitle { color: @SceneTitle; }
#viewport { background: @ViewportBackground; border: 1px solid @ViewportBorder; border-bottom: none;
  border-top-left-radius: 6px; border-top-right-radius: 6px; }
#viewport[bare="true"] { border: none; border-radius: 0; }
#viewChip, #viewHint {
  color: @ChipText; background: @ChipBackground; border: 1px solid @ChipBorder; border-radius: 4px;
}
#viewChipText { color: @ChipText; background: transparent; }
#restoreButton {
  color: @RestoreText; background: @ChipBackground; border: 1px solid @ChipBorder; border-radius: 4px;
  padding: 6px 9px; min-height: 0;
}
#toolbox { background: @ToolboxBackground; border: 1px solid @ToolboxBorder; border-radius: 6px; }
#toolboxScroll, #toolboxColumn { background: transparent; }
#toolboxSeparator { background: @ToolboxSeparator; margin: 0 4px; }
#startOverlay { background: @StartOverlayBackground; }
#startLine { color: @StartOverlayText; font: 500 13px "Inter"; }
#transport { background: @TransportBackground; border: 1px solid @line; border-top: none;
  border-bottom-left-radius: 6px; border-bottom-right-radius: 6px; }
#transportDivider { background: @line; }
#clock { color: @Clock; }
#playButton { color: @PlayGlyph; background: @PlayBackground; border: 1px solid @PlayBorder; border-radius: 4px; }
#playButton:hover:enabled { background: @PlayHoverBackground; border-color: @PlayHoverBorder; }
#playButton:disabled { background: @PlayBackground/off; border-color: @PlayBorder/off; }
#speedChoice { font-family: "IBM Plex Mono"; padding: 0 4px 0 8px; }
#speedChoice::drop-down { width: 4px; }
#replayPopover { color: @ReplayText; background: @ReplayBackground; border: 1px solid @ReplayBorder; border-radius: 5px; }
#replayTitle { color: @ReplayText; }
QPushButton[smallButton="true"] { padding: 5px 9px; min-height: 0; font: 600 10px "Inter"; }
#replaySlider::groove:horizontal { height: 4px; background: @SliderRest; border-radius: 2px; margin: 3px 0; }
#replaySlider::sub-page:horizontal { background: @accent; border-radius: 2px; }
#replaySlider::handle:horizontal { width: 11px; height: 11px; margin: -4px 0; border-radius: 1px;
  background: @SliderThumb; border: 1px solid @SliderThumbBorder; }
#replaySlider::groove:horizontal:disabled { background: @SliderRest/off; }
#replaySlider::handle:horizontal:disabled { background: @SliderThumb/off; border-color: @SliderThumbBorder/off; }
#inspector { background: @panel; border: 1px solid @line; border-radius: 6px; }
#inspectorHeading { color: @PanelHeaderText; }
#inspectorTabs { border-bottom: 1px solid @line; background: transparent; }
QPushButton[tab="true"] {
  color: @TabText; background: transparent; border: none; border-bottom: 2px solid transparent; border-radius: 0;
  padding: 9px 12px; min-height: 0;
}
QPushButton[tab="true"]:hover:enabled { color: @ButtonHoverText; background: transparent; }
QPushButton[tab="true"][active="true"] { color: @accent; border-bottom-color: @accent; }
#library { background: @panel; border: 1px solid @line; border-radius: 6px; }
#libraryTitle { background: transparent; border: none; padding: 0; min-height: 0; }
#libraryHeading { color: @PanelHeaderText; }
#allScenarios { color: @LibraryLink; background: transparent; border: none; padding: 0; }
#allScenarios:hover { color: @ButtonHoverText; }
#statusBar { background: @StatusBarBackground; border-top: 1px solid @line; }
#statusBar QLabel { color: @StatusBarText; }
#statusRuled { border-left: 1px solid @line; }
)";

// The toast carries its own sheet: it is also shown over a dialog, outside the shell's widgets.
const char* const kToastTemplate = R"(
#toast { color: @ToastText; background: @ToastBackground; border: 1px solid @ToastBorder; border-radius: 4px; }
#toastUndo {
  color: @accent; background: transparent; border: 1px solid @line; border-radius: 3px; padding: 3px 10px;
}
#toastUndo:hover { color: @ButtonHoverText; border-color: @accent; }
)";

}  // namespace

// Returns the text with its colour names still in place, so it is not ready for setStyleSheet:
// Qt's parser does not know a value such as @bg or @PlayBackground/off. The /off form is used in
// the :disabled rules, as for the play button and the replay slider. In the same text,
// :hover:enabled keeps the hover look off a disabled control, and the more specific
// #viewport[bare="true"] removes the border and rounding that #viewport sets.
QString shellStyleSheetTemplate() { return QString::fromUtf8(kTemplate); }

// Expands the template anew on each call and keeps no copy, so a caller that needs the sheet often
// should hold on to the result. Descendant rules in it reach any depth: #statusBar QLabel also
// colours the labels that sit inside the statusRuled boxes. Some regions are drawn to join:
// #viewport has no bottom border and rounds its top corners, while #transport has no top border
// and rounds its bottom corners, so a change to one edge usually needs its counterpart changed
// too.
QString shellStyleSheet() { return theme::expandColours(shellStyleSheetTemplate()); }

// The shell's sheet has no rule for #toast or #toastUndo, so the toast gets its look from this
// text alone. Set on the toast, it also styles the undo button inside, because a Qt style sheet
// applies to a widget and its descendants. A colour or measure that both the shell and the toast
// should share has to be written in both templates, since neither includes the other.
QString toastStyleSheet() { return theme::expandColours(QString::fromUtf8(kToastTemplate)); }

}  // namespace molvar::shell
