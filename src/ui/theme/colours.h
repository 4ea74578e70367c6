// Every colour the interface paints. The nine tokens carry the theme; the state colours are the exact
// shades of particular controls and regions in each of their states. Nothing outside this file writes a
// colour: widgets, the style sheet and the palette all read these constants.
#pragma once

#include <span>
#include <string_view>

#include "ui/theme/colour.h"

namespace molvar::theme {

namespace token {
inline constexpr Colour kPageBackground = hex("#171715");  // behind everything
inline constexpr Colour kBaseText = hex("#e9e3d9");        // default text colour
inline constexpr Colour kBg = hex("#181816");              // window body
inline constexpr Colour kPanel = hex("#20201d");           // inspector and library strip
inline constexpr Colour kTone = hex("#d9d1c5");            // sliders, fact lists, dialogs
inline constexpr Colour kMuted = hex("#a19a8b");           // secondary labels, empty states
inline constexpr Colour kLine = hex("#37352e");            // all 1 px borders and dividers
inline constexpr Colour kLineSoft = hex("#302f29");        // separators between inspector sections
inline constexpr Colour kAccent = hex("#f18a51");  // active tab and mode, focus rings, headings' icons
}  // namespace token

namespace state {
// Type that has a colour of its own.
inline constexpr Colour kBrandName = hex("#fff2e4");
inline constexpr Colour kSceneTitle = hex("#f2e8d8");
inline constexpr Colour kSceneKicker = hex("#b7ac9a");
inline constexpr Colour kSectionHeading = hex("#b9aa92");
inline constexpr Colour kSectionHeadingIcon = hex("#c39a74");
inline constexpr Colour kStatisticsFigure = hex("#f2e4cf");
inline constexpr Colour kDialogTitle = hex("#f5e7cf");
inline constexpr Colour kClock = hex("#e8d9c1");
inline constexpr Colour kStatusBarText = hex("#a89a81");
inline constexpr Colour kSliderReadout = hex("#efaa74");
inline constexpr Colour kVectorAxis = hex("#d39167");

// Any button.
inline constexpr Colour kButtonHoverText = hex("#fff5e8");

// IconButton.
inline constexpr Colour kIconButtonText = hex("#b9af9d");
inline constexpr Colour kIconButtonHoverBackground = hex("#34302a");
inline constexpr Colour kIconButtonHoverBorder = hex("#474037");
inline constexpr Colour kIconButtonActiveText = hex("#ff9e60");
inline constexpr Colour kIconButtonActiveBackground = hex("#513626");
inline constexpr Colour kIconButtonActiveBorder = hex("#755037");

// Standard and primary buttons.
inline constexpr Colour kButtonText = hex("#d6cec0");
inline constexpr Colour kButtonBackground = hex("#292823");
inline constexpr Colour kButtonHoverBackground = hex("#39342c");
inline constexpr Colour kButtonHoverBorder = hex("#544536");
inline constexpr Colour kPrimaryText = hex("#211810");
inline constexpr Colour kPrimaryBackground = hex("#dd7842");
inline constexpr Colour kPrimaryBorder = hex("#f69561");
inline constexpr Colour kPrimaryHoverText = hex("#18110c");
inline constexpr Colour kPrimaryHoverBackground = hex("#f3935c");

// ChoiceBox and its open list.
inline constexpr Colour kChoiceText = hex("#e3d8c6");
inline constexpr Colour kChoiceBackground = hex("#2a2822");
inline constexpr Colour kChoiceBorder = hex("#444034");
inline constexpr Colour kChoiceChevron = hex("#aa9b83");
inline constexpr Colour kChoiceListText = hex("#e7dcca");
inline constexpr Colour kChoiceListBackground = hex("#27251f");

// RangeSlider.
inline constexpr Colour kSliderFilled = hex("#e08951");
inline constexpr Colour kSliderRest = hex("#4a4134");
inline constexpr Colour kSliderThumb = hex("#f2a16b");
inline constexpr Colour kSliderThumbBorder = hex("#ffc296");
inline constexpr Colour kSliderThumbRing = hex("#2c221b");

// ToggleSwitch.
inline constexpr Colour kSwitchLabel = hex("#d4c8b6");
inline constexpr Colour kSwitchTrack = hex("#39342a");
inline constexpr Colour kSwitchTrackBorder = hex("#544c3f");
inline constexpr Colour kSwitchKnob = hex("#968c7a");
inline constexpr Colour kSwitchOnTrack = hex("#553a2a");
inline constexpr Colour kSwitchOnTrackBorder = hex("#785439");
inline constexpr Colour kSwitchOnKnob = hex("#f0965e");

// Segment buttons.
inline constexpr Colour kSegmentBackground = hex("#26241e");
inline constexpr Colour kSegmentText = hex("#b6aa96");
inline constexpr Colour kSegmentHoverBackground = hex("#493426");
inline constexpr Colour kSegmentActiveText = hex("#ffa76a");
inline constexpr Colour kSegmentActiveBackground = hex("#4d3527");

// Text fields and VectorField boxes.
inline constexpr Colour kFieldText = hex("#e7d9c4");
inline constexpr Colour kFieldBackground = hex("#25231e");
inline constexpr Colour kVectorBoxBackground = hex("#28251f");
inline constexpr Colour kVectorDigits = hex("#dcd0bd");

// Disclosure button.
inline constexpr Colour kDisclosureText = hex("#bcb09d");
inline constexpr Colour kDisclosureBackground = hex("#25241f");
inline constexpr Colour kDisclosureHoverBackground = hex("#333027");
inline constexpr Colour kDisclosureHoverBorder = hex("#524636");
inline constexpr Colour kDisclosureSign = hex("#e19760");

// Key cap.
inline constexpr Colour kKeyCapText = hex("#ddcbb1");
inline constexpr Colour kKeyCapBorder = hex("#514a3b");

// Header and navigation.
inline constexpr Colour kHeaderBackground = hex("#1e1d1a");
inline constexpr Colour kNavHoverBackground = hex("#2b2923");
inline constexpr Colour kNavActiveGlow = hex("#3d2d22");

// Stage header.
inline constexpr Colour kRunDot = hex("#df995d");
inline constexpr Colour kRunDotLit = hex("#aeb786");
inline constexpr Colour kRunDotGlow = hex("#a5bf7059");
inline constexpr Colour kKickerSeparator = hex("#51483a");
inline constexpr Colour kStageActionBackground = hex("#23221e");
inline constexpr Colour kStageActionHoverBackground = hex("#393028");
inline constexpr Colour kStageActionHoverBorder = hex("#544536");

// Viewport and what floats over it.
inline constexpr Colour kViewportBackground = hex("#2a2b27");
inline constexpr Colour kViewportBorder = hex("#494337");
inline constexpr Colour kVignetteEdge = hex("#13130f30");
inline constexpr Colour kCornerMark = hex("#d9a97d9e");
inline constexpr Colour kChipText = hex("#e0d6c5");
inline constexpr Colour kChipBackground = hex("#201d17b8");
inline constexpr Colour kChipBorder = hex("#b9ab8b42");
inline constexpr Colour kChipIcon = hex("#ed9d64");
inline constexpr Colour kRestoreText = hex("#bfb39a");
inline constexpr Colour kToolboxBackground = hex("#22201aed");
inline constexpr Colour kToolboxBorder = hex("#8372596f");
inline constexpr Colour kToolboxSeparator = hex("#5a4e3b");
inline constexpr Colour kToolboxShadow = hex("#0c0b0870");
inline constexpr Colour kStartOverlayText = hex("#e5d5bd");
inline constexpr Colour kStartOverlayBackground = hex("#24221fee");
inline constexpr Colour kToastText = hex("#f7d8bd");
inline constexpr Colour kToastBackground = hex("#33261e");
inline constexpr Colour kToastBorder = hex("#b57853");
inline constexpr Colour kToastShadow = hex("#150b06aa");

// Transport and the replay popover.
inline constexpr Colour kTransportBackground = hex("#23211d");
inline constexpr Colour kPlayGlyph = hex("#221810");
inline constexpr Colour kPlayBackground = hex("#e6844c");
inline constexpr Colour kPlayBorder = hex("#f59a64");
inline constexpr Colour kPlayHoverBackground = hex("#ffa66c");
inline constexpr Colour kPlayHoverBorder = hex("#ffb18a");
inline constexpr Colour kReplayText = hex("#eadac4");
inline constexpr Colour kReplayBackground = hex("#27241f");
inline constexpr Colour kReplayBorder = hex("#534634");

// Inspector.
inline constexpr Colour kPanelHeaderText = hex("#dbd0be");
inline constexpr Colour kTabText = hex("#ab9e89");
inline constexpr Colour kScrollBar = hex("#535044");
inline constexpr Colour kEmptyIcon = hex("#bd906c");
inline constexpr Colour kIconStripBackground = hex("#292720");
inline constexpr Colour kIconStripActiveBackground = hex("#553a29");
inline constexpr Colour kIconStripActiveBorder = hex("#7c5031");
inline constexpr Colour kModuleText = hex("#d2c5af");
inline constexpr Colour kModuleBackground = hex("#282620");
inline constexpr Colour kModuleIcon = hex("#c5936c");
inline constexpr Colour kModuleHoverBackground = hex("#432f23");
inline constexpr Colour kModuleHoverBorder = hex("#725039");
inline constexpr Colour kInspectorOverlayShadow = hex("#0a0806ad");

// Library strip and scene tiles.
inline constexpr Colour kLibraryLink = hex("#eda26e");
inline constexpr Colour kTileBackground = hex("#27251e");
inline constexpr Colour kTileText = hex("#e2d6c1");
inline constexpr Colour kTileBorder = hex("#454031");
inline constexpr Colour kThumbnailGlow = hex("#716957");
inline constexpr Colour kThumbnailBase = hex("#302f26");
inline constexpr Colour kTileHoverBackground = hex("#3a2b21");
inline constexpr Colour kTileHoverBorder = hex("#ba784d");
inline constexpr Colour kTileActiveName = hex("#ffb382");

// Status bar.
inline constexpr Colour kStatusBarBackground = hex("#1e1d19");
inline constexpr Colour kStatusBarIcon = hex("#a77c5e");

// Dialogs.
inline constexpr Colour kBackdrop = hex("#12110ed1");
inline constexpr Colour kDialogPanel = hex("#25231d");
inline constexpr Colour kDialogBorder = hex("#625340");
inline constexpr Colour kDialogShadow = hex("#070604b0");
inline constexpr Colour kStructureHoverBackground = hex("#3c3024");
inline constexpr Colour kAboutSubtitle = hex("#f5ac79");
}  // namespace state

// A disabled control is drawn at this opacity and keeps its colours under the pointer.
inline constexpr double kDisabledOpacity = 0.38;

struct NamedColour {
  std::string_view name;
  Colour colour;
};

// The nine tokens under the names the design gives them ("page background", "base text", "bg", "panel",
// "tone", "muted", "line", "line-soft", "accent").
std::span<const NamedColour> colourTokens();

// Every state colour above, by its constant's name without the "k".
std::span<const NamedColour> stateColours();

// Whether the colour is a token or a state colour, at full strength or at the disabled opacity.
bool isThemeColour(Colour colour);

}  // namespace molvar::theme
