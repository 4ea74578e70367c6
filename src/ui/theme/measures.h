// Sizes of the controls and regions in logical pixels. An inset is the space between a box's edge and its
// content: `vertical` above and below, `horizontal` left and right. Region measures that change with the
// window's size are in layout_rules.h; these are the ones that never do.
#pragma once

#include <QMargins>

namespace molvar::theme {

struct Inset {
  int vertical = 0;
  int horizontal = 0;
  // QMargins takes left, top, right, bottom, whereas Inset is written vertical first: Inset{7, 10}
  // becomes 10, 7, 10, 7.
  QMargins margins() const { return {horizontal, vertical, horizontal, vertical}; }
};

// Controls.
struct FocusRingMeasures {
  int width = 2;
  int inside = 2;        // drawn this far inside a button's, input's or choice's edge
  // The Ring of focus_ring.cpp draws inside its control and does not read this value.
  int switchOutset = 2;  // a switch's ring sits outside its track
};
struct IconButtonMeasures {
  int size = 34;
  int radius = 4;
  int gap = 4;
  // Leaves 8 px on each side within the 34 px button.
  int icon = 18;
};
struct ButtonMeasures {
  // Less the inset of 7 above and below, 19 px remain for the content, enough for the 15 px icon.
  int minHeight = 33;
  Inset inset{7, 10};
  int radius = 4;
  int gap = 7;
  int icon = 15;
};
struct ChoiceMeasures {
  int height = 32;
  int radius = 4;
  int textLeft = 9;
  // Has to exceed chevronRight + chevron = 19, or text could run under the chevron; 25 leaves 6 px
  // between them.
  int textRight = 25;
  int chevronRight = 7;
  int chevron = 12;
};
struct SliderMeasures {
  int labelRow = 11;
  int gap = 8;
  int trackHeight = 4;
  int trackRadius = 3;
  int trackMargin = 3;
  // Taller than the 4 px track, so a centred thumb stands out 3.5 px above and below it.
  int thumb = 11;
  int thumbRadius = 1;
  int thumbRing = 2;
};
struct SwitchMeasures {
  int rowMinHeight = 23;
  int trackWidth = 29;
  int trackHeight = 15;
  // At least half of trackHeight (7.5), which makes the track's ends fully round.
  int trackRadius = 8;
  int knob = 9;
  int knobInset = 2;  // from the track's top and left
  // Measured like knobInset, from the track's left: the knob moves from 2 to 15, a travel of 13
  // px, and its right edge then stands at 24 of 29.
  int knobOnLeft = 15;
  int gap = 10;
};
struct SegmentMeasures {
  int radius = 4;
  Inset inset{6, 4};
};
struct TextFieldMeasures {
  int inset = 8;
  int radius = 3;
};
struct FormRowMeasures {
  int gap = 10;
  int stackedGap = 2;  // between the label and a value that went under it
  int choiceWidth = 148;
  int segmentsWidth = 100;
};
struct VectorFieldMeasures {
  int captionGap = 5;
  int boxGap = 4;
  int boxRadius = 3;
  Inset boxInset{0, 3};
  Inset inputInset{2, 6};
};
struct DisclosureMeasures {
  Inset inset{7, 8};
  int radius = 4;
};
struct KeyCapMeasures {
  Inset inset{3, 5};
  int radius = 3;
};

// The values live in the default member initialisers above, so a measure is changed there. Being
// inline constexpr, each of these is one constant shared by all the sources that include the
// header.
inline constexpr FocusRingMeasures kFocusRing{};
inline constexpr IconButtonMeasures kIconButton{};
inline constexpr ButtonMeasures kButton{};
inline constexpr ChoiceMeasures kChoice{};
inline constexpr SliderMeasures kSlider{};
inline constexpr SwitchMeasures kSwitch{};
inline constexpr SegmentMeasures kSegment{};
inline constexpr TextFieldMeasures kTextField{};
inline constexpr FormRowMeasures kFormRow{};
inline constexpr VectorFieldMeasures kVectorField{};
inline constexpr DisclosureMeasures kDisclosure{};
inline constexpr KeyCapMeasures kKeyCap{};

// Icons are line drawings of this stroke width, in the 24-unit grid of the icon set.
inline constexpr double kIconStroke = 1.65;

// Regions of the window.
struct WindowMeasures {
  // Both minimums lie below the breakpoints of layout_rules.h (900 wide, 650 and 660 high), so a
  // window can reach every tightening step. Raising them past a breakpoint would make its step
  // unreachable.
  int minWidth = 780;
  int minHeight = 560;
  int header = 62;
  int statusBar = 30;
};
struct HeaderMeasures {
  int logo = 34;
  int brandGap = 10;
  int brandSubtitleGap = 5;
  int navGap = 4;
  int navMinWidth = 95;
  int navInset = 18;
  int navBar = 2;
  int navBarInset = 8;
  double navGlowStart = 0.10;
  int modeChoiceWidth = 49;
  int toolsGap = 5;
  int fileButtonGap = 6;
};
struct StageMeasures {
  int header = 63;
  int transport = 53;
  int headerGap = 12;
  int headerBottomInset = 6;
  int titleGap = 5;  // the scene title below its kicker
  int runDot = 6;
  int runDotGlow = 7;
  int kickerSeparatorHeight = 9;
  int kickerSeparatorMargin = 2;
  int actionsGap = 5;
  int actionsBottomInset = 3;
};
struct ViewportMeasures {
  int radius = 6;
  // The vignette's values are fractions, not pixels, unlike the insets and sizes around them.
  double vignetteCentreX = 0.54;
  double vignetteCentreY = 0.42;
  double vignetteClear = 0.53;  // of the gradient's radius
  int cornerMarkInset = 13;
  int cornerMark = 11;
  int chipTop = 23;
  int chipRight = 25;
  Inset chipInset{6, 9};
  int chipGap = 7;
  int chipRadius = 4;
  int hintBottom = 23;
  int hintRight = 24;
  double restoreOpacity = 0.72;
};
// Only what stays the same in a low window; button sizes, gaps and insets of the toolbox are in
// ToolboxLayout.
struct ToolboxMeasures {
  int left = 23;
  int radius = 6;
  int shadowY = 8;
  int shadowBlur = 24;
  int separatorSideInset = 4;
};
struct OverlayMeasures {
  int startGap = 15;
  int startInset = 20;
  int startLogo = 56;
  int toastTop = 24;
  // A fraction, not pixels.
  double toastMaxShare = 0.70;
  Inset toastInset{9, 14};
  int toastRadius = 4;
  int toastShadowY = 4;
  int toastShadowBlur = 20;
};
struct TransportMeasures {
  int radius = 6;
  int gap = 8;
  int inset = 9;
  int groupGap = 5;
  int playWidth = 38;
  // In the 53 px of StageMeasures::transport this leaves 9 px above and below when centred.
  int playHeight = 35;
  int playMargin = 2;
  int dividerHeight = 23;
  int dividerMargin = 4;
  int speedChoiceWidth = 64;
  int cameraChoiceWidth = 115;
  int replayAbove = 52;
  int replayInset = 12;
  int replayGap = 8;
  int replayRadius = 5;
  int replayButtonGap = 5;
};
struct InspectorMeasures {
  int header = 49;
  int tabs = 38;
  int radius = 6;
  int headerInset = 14;
  int headerGap = 9;
  int tabsGap = 5;
  int tabsMinHeight = 36;
  int tabsInset = 11;
  int tabMinWidth = 68;
  Inset tabInset{9, 12};
  int tabBar = 2;
  int scrollBar = 6;
  int sectionGap = 11;
  int statisticsDividerInset = 10;
  int statisticsLabelGap = 7;
  Inset emptyInset{38, 20};
  int emptyIconGap = 12;
  int emptyIcon = 34;
  int stripGap = 5;
  int rotateByWidth = 52;
  int moduleGap = 5;
  int moduleMinHeight = 35;
  int moduleInset = 5;
  int moduleRadius = 3;
  int overlayRight = 17;
  int overlayTop = 82;
  // Together with overlayTop this takes 256 px, so inspectorOverlayRect gives a height of 0 for a
  // workbench no taller than that. In a low window overlayBottomLow applies instead and the sum is
  // 94.
  int overlayBottom = 174;
  int overlayBottomLow = 12;
  // Separate from WindowLayout::inspectorWidth, which is for the docked inspector. The window
  // margin narrows it only below a window width of 312.
  int overlayWidth = 282;
  int overlayWindowMargin = 30;
  int overlayShadowY = 8;
  int overlayShadowBlur = 34;
};
struct LibraryMeasures {
  int radius = 6;
  int inset = 11;
  int tilesGap = 8;
  int tileRadius = 4;
  // A share of the window's height, used by tileThumbnailHeight. At the minimum height of 560 it
  // gives 44, and from 968 up thumbnailMax holds it at 76.
  double thumbnailShare = 0.078;
  // Must not exceed thumbnailMax, since std::clamp is undefined when its limits are reversed.
  int thumbnailMin = 42;
  int thumbnailMax = 76;
  Inset nameInset{6, 8};
};
struct StatusBarMeasures {
  int gap = 17;
  int inset = 20;
  int iconGap = 5;
  int rightGap = 12;
  int itemInset = 11;
  int icon = 13;
};
struct DialogMeasures {
  int width = 555;
  // Used in full from a window width of 811; at the minimum of 780 the margin of 36 cuts it to
  // 744. The normal width of 555 fits at any permitted window width.
  int wideWidth = 775;
  int windowMargin = 36;
  // Decides the height up to a window height of 872; from 873 on, maxHeight is the smaller limit.
  double heightShare = 0.86;
  int maxHeight = 750;
  int radius = 7;
  int shadowY = 18;
  int shadowBlur = 70;
  int backdropBlur = 4;
  Inset headerInset{12, 16};
  // In the order left, top, right, bottom, unlike the Inset above it. Left and right equal the
  // header's horizontal 16, so header and body line up.
  QMargins bodyInset{16, 15, 16, 18};
  int tabsGap = 11;
  int libraryTilesGap = 10;
  int libraryThumbnail = 90;
  int structureGap = 7;
  int structureInset = 9;
  int settingsRowsGap = 14;
  int shortcutRowGap = 7;
  int shortcutColumnGap = 25;
  int captionGap = 6;
  int fileActionsGap = 5;
  int fileActionsAbove = 12;
  int fileActionsBelow = 16;
  int savesHeadingGap = 8;
  int savesListGap = 5;
  int saveRowInset = 4;
  int saveRowGap = 3;
  int aboutGap = 7;
  QMargins aboutInset{10, 16, 10, 25};
  int aboutIcon = 112;
  int aboutIconRadius = 18;
  int aboutSubtitleGap = 10;
};

inline constexpr WindowMeasures kWindow{};
inline constexpr HeaderMeasures kHeader{};
inline constexpr StageMeasures kStage{};
inline constexpr ViewportMeasures kViewport{};
inline constexpr ToolboxMeasures kToolbox{};
inline constexpr OverlayMeasures kOverlay{};
inline constexpr TransportMeasures kTransport{};
inline constexpr InspectorMeasures kInspector{};
inline constexpr LibraryMeasures kLibrary{};
inline constexpr StatusBarMeasures kStatusBar{};
inline constexpr DialogMeasures kDialog{};

}  // namespace molvar::theme
