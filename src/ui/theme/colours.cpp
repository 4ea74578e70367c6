/*
 * Writes theme colours as text and lists them by name, so that they can be walked or checked at
 * run time. The two text functions differ in how they write alpha: one appends it as a hex pair,
 * the other passes it as a decimal number and falls back on the first for opaque colours. Two
 * constant tables pair the header's constants with names; the public accessors hand out views of
 * them, and the membership test scans both. Nothing here changes after compilation, so there is no
 * order of calls to keep.
 */
#include "ui/theme/colours.h"

#include <array>
#include <cstdio>

namespace molvar::theme {

// Digits come out in lower case and padded to two places, so the result has the form that hex()
// parses: kAccent gives "#f18a51", and the same colour at alpha 97 gives "#f18a5161".
std::string hexText(Colour c) {
  // Exactly enough for the longest form: "#", eight digits and the terminating NUL make ten. A
  // longer format needs a larger buffer, or snprintf cuts the text short.
  char text[10];
  if (c.a == 255) {
    // The channels are promoted from std::uint8_t to int when passed here, so they print as
    // numbers; the zero padding keeps a small channel such as 0x0f two digits wide.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  } else {
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  }
  return text;
}

// A translucent colour cannot use the form of hexText here, because Qt reads eight hex digits as
// alpha first: "#13130f30" would be taken as alpha 0x13 with the colour 130f30. Written as rgba,
// kVignetteEdge becomes "rgba(19, 19, 15, 48)".
std::string styleSheetText(Colour c) {
  if (c.a == 255) return hexText(c);
  // The longest possible text, with three digits in every place, has 24 characters and a NUL,
  // which leaves room to spare.
  char text[32];
  std::snprintf(text, sizeof text, "rgba(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
  return text;
}

namespace {

// The names are free text and are not derived from the constants, so renaming a constant leaves
// its entry's name as it was. Each element spells out its type because the array's element type
// and length are both deduced from the list.
constexpr std::array kTokens = {
    NamedColour{"page background", token::kPageBackground},
    NamedColour{"base text", token::kBaseText},
    NamedColour{"bg", token::kBg},
    NamedColour{"panel", token::kPanel},
    NamedColour{"tone", token::kTone},
    NamedColour{"muted", token::kMuted},
    NamedColour{"line", token::kLine},
    NamedColour{"line-soft", token::kLineSoft},
    NamedColour{"accent", token::kAccent},
};

// Kept by hand: a constant added to the state namespace must also get an entry here, or
// stateColours() omits it and isThemeColour() does not find it through this table. Names are
// unique but colours need not be: ButtonHoverBorder and StageActionHoverBorder are both #544536,
// so a colour does not identify one entry.
constexpr std::array kStateColours = {
    NamedColour{"BrandName", state::kBrandName},
    NamedColour{"SceneTitle", state::kSceneTitle},
    NamedColour{"SceneKicker", state::kSceneKicker},
    NamedColour{"SectionHeading", state::kSectionHeading},
    NamedColour{"SectionHeadingIcon", state::kSectionHeadingIcon},
    NamedColour{"StatisticsFigure", state::kStatisticsFigure},
    NamedColour{"DialogTitle", state::kDialogTitle},
    NamedColour{"Clock", state::kClock},
    NamedColour{"StatusBarText", state::kStatusBarText},
    NamedColour{"SliderReadout", state::kSliderReadout},
    NamedColour{"VectorAxis", state::kVectorAxis},
    NamedColour{"ButtonHoverText", state::kButtonHoverText},
    NamedColour{"IconButtonText", state::kIconButtonText},
    NamedColour{"IconButtonHoverBackground", state::kIconButtonHoverBackground},
    NamedColour{"IconButtonHoverBorder", state::kIconButtonHoverBorder},
    NamedColour{"IconButtonActiveText", state::kIconButtonActiveText},
    NamedColour{"IconButtonActiveBackground", state::kIconButtonActiveBackground},
    NamedColour{"IconButtonActiveBorder", state::kIconButtonActiveBorder},
    NamedColour{"ButtonText", state::kButtonText},
    NamedColour{"ButtonBackground", state::kButtonBackground},
    NamedColour{"ButtonHoverBackground", state::kButtonHoverBackground},
    NamedColour{"ButtonHoverBorder", state::kButtonHoverBorder},
    NamedColour{"PrimaryText", state::kPrimaryText},
    NamedColour{"PrimaryBackground", state::kPrimaryBackground},
    NamedColour{"PrimaryBorder", state::kPrimaryBorder},
    NamedColour{"PrimaryHoverText", state::kPrimaryHoverText},
    NamedColour{"PrimaryHoverBackground", state::kPrimaryHoverBackground},
    NamedColour{"ChoiceText", state::kChoiceText},
    NamedColour{"ChoiceBackground", state::kChoiceBackground},
    NamedColour{"ChoiceBorder", state::kChoiceBorder},
    NamedColour{"ChoiceChevron", state::kChoiceChevron},
    NamedColour{"ChoiceListText", state::kChoiceListText},
    NamedColour{"ChoiceListBackground", state::kChoiceListBackground},
    NamedColour{"SliderFilled", state::kSliderFilled},
    NamedColour{"SliderRest", state::kSliderRest},
    NamedColour{"SliderThumb", state::kSliderThumb},
    NamedColour{"SliderThumbBorder", state::kSliderThumbBorder},
    NamedColour{"SliderThumbRing", state::kSliderThumbRing},
    NamedColour{"SwitchLabel", state::kSwitchLabel},
    NamedColour{"SwitchTrack", state::kSwitchTrack},
    NamedColour{"SwitchTrackBorder", state::kSwitchTrackBorder},
    NamedColour{"SwitchKnob", state::kSwitchKnob},
    NamedColour{"SwitchOnTrack", state::kSwitchOnTrack},
    NamedColour{"SwitchOnTrackBorder", state::kSwitchOnTrackBorder},
    NamedColour{"SwitchOnKnob", state::kSwitchOnKnob},
    NamedColour{"SegmentBackground", state::kSegmentBackground},
    NamedColour{"SegmentText", state::kSegmentText},
    NamedColour{"SegmentHoverBackground", state::kSegmentHoverBackground},
    NamedColour{"SegmentActiveText", state::kSegmentActiveText},
    NamedColour{"SegmentActiveBackground", state::kSegmentActiveBackground},
    NamedColour{"FieldText", state::kFieldText},
    NamedColour{"FieldBackground", state::kFieldBackground},
    NamedColour{"VectorBoxBackground", state::kVectorBoxBackground},
    NamedColour{"VectorDigits", state::kVectorDigits},
    NamedColour{"DisclosureText", state::kDisclosureText},
    NamedColour{"DisclosureBackground", state::kDisclosureBackground},
    NamedColour{"DisclosureHoverBackground", state::kDisclosureHoverBackground},
    NamedColour{"DisclosureHoverBorder", state::kDisclosureHoverBorder},
    NamedColour{"DisclosureSign", state::kDisclosureSign},
    NamedColour{"KeyCapText", state::kKeyCapText},
    NamedColour{"KeyCapBorder", state::kKeyCapBorder},
    NamedColour{"HeaderBackground", state::kHeaderBackground},
    NamedColour{"NavHoverBackground", state::kNavHoverBackground},
    NamedColour{"NavActiveGlow", state::kNavActiveGlow},
    NamedColour{"RunDot", state::kRunDot},
    NamedColour{"RunDotLit", state::kRunDotLit},
    NamedColour{"RunDotGlow", state::kRunDotGlow},
    NamedColour{"KickerSeparator", state::kKickerSeparator},
    NamedColour{"StageActionBackground", state::kStageActionBackground},
    NamedColour{"StageActionHoverBackground", state::kStageActionHoverBackground},
    NamedColour{"StageActionHoverBorder", state::kStageActionHoverBorder},
    NamedColour{"ViewportBackground", state::kViewportBackground},
    NamedColour{"ViewportBorder", state::kViewportBorder},
    NamedColour{"VignetteEdge", state::kVignetteEdge},
    NamedColour{"CornerMark", state::kCornerMark},
    NamedColour{"ChipText", state::kChipText},
    NamedColour{"ChipBackground", state::kChipBackground},
    NamedColour{"ChipBorder", state::kChipBorder},
    NamedColour{"ChipIcon", state::kChipIcon},
    NamedColour{"RestoreText", state::kRestoreText},
    NamedColour{"ToolboxBackground", state::kToolboxBackground},
    NamedColour{"ToolboxBorder", state::kToolboxBorder},
    NamedColour{"ToolboxSeparator", state::kToolboxSeparator},
    NamedColour{"ToolboxShadow", state::kToolboxShadow},
    NamedColour{"StartOverlayText", state::kStartOverlayText},
    NamedColour{"StartOverlayBackground", state::kStartOverlayBackground},
    NamedColour{"ToastText", state::kToastText},
    NamedColour{"ToastBackground", state::kToastBackground},
    NamedColour{"ToastBorder", state::kToastBorder},
    NamedColour{"ToastShadow", state::kToastShadow},
    NamedColour{"TransportBackground", state::kTransportBackground},
    NamedColour{"PlayGlyph", state::kPlayGlyph},
    NamedColour{"PlayBackground", state::kPlayBackground},
    NamedColour{"PlayBorder", state::kPlayBorder},
    NamedColour{"PlayHoverBackground", state::kPlayHoverBackground},
    NamedColour{"PlayHoverBorder", state::kPlayHoverBorder},
    NamedColour{"ReplayText", state::kReplayText},
    NamedColour{"ReplayBackground", state::kReplayBackground},
    NamedColour{"ReplayBorder", state::kReplayBorder},
    NamedColour{"PanelHeaderText", state::kPanelHeaderText},
    NamedColour{"TabText", state::kTabText},
    NamedColour{"ScrollBar", state::kScrollBar},
    NamedColour{"EmptyIcon", state::kEmptyIcon},
    NamedColour{"IconStripBackground", state::kIconStripBackground},
    NamedColour{"IconStripActiveBackground", state::kIconStripActiveBackground},
    NamedColour{"IconStripActiveBorder", state::kIconStripActiveBorder},
    NamedColour{"ModuleText", state::kModuleText},
    NamedColour{"ModuleBackground", state::kModuleBackground},
    NamedColour{"ModuleIcon", state::kModuleIcon},
    NamedColour{"ModuleHoverBackground", state::kModuleHoverBackground},
    NamedColour{"ModuleHoverBorder", state::kModuleHoverBorder},
    NamedColour{"InspectorOverlayShadow", state::kInspectorOverlayShadow},
    NamedColour{"LibraryLink", state::kLibraryLink},
    NamedColour{"TileBackground", state::kTileBackground},
    NamedColour{"TileText", state::kTileText},
    NamedColour{"TileBorder", state::kTileBorder},
    NamedColour{"ThumbnailGlow", state::kThumbnailGlow},
    NamedColour{"ThumbnailBase", state::kThumbnailBase},
    NamedColour{"TileHoverBackground", state::kTileHoverBackground},
    NamedColour{"TileHoverBorder", state::kTileHoverBorder},
    NamedColour{"TileActiveName", state::kTileActiveName},
    NamedColour{"StatusBarBackground", state::kStatusBarBackground},
    NamedColour{"StatusBarIcon", state::kStatusBarIcon},
    NamedColour{"Backdrop", state::kBackdrop},
    NamedColour{"DialogPanel", state::kDialogPanel},
    NamedColour{"DialogBorder", state::kDialogBorder},
    NamedColour{"DialogShadow", state::kDialogShadow},
    NamedColour{"StructureHoverBackground", state::kStructureHoverBackground},
    NamedColour{"AboutSubtitle", state::kAboutSubtitle},
};

}  // namespace

// The span refers to a constant array with static storage, and the names in it to string literals,
// so callers may keep either for as long as the program runs.
std::span<const NamedColour> colourTokens() { return kTokens; }
std::span<const NamedColour> stateColours() { return kStateColours; }

// Compares all four channels exactly, with no tolerance, in a linear scan of both tables.
// kTransparent matches no entry, so it yields false.
bool isThemeColour(Colour colour) {
  const auto matches = [colour](std::span<const NamedColour> table) {
    for (const NamedColour& named : table) {
      // The faded form is worked out with the same rounding that faded() gives a control, so the
      // two agree to the last bit. For kAccent, 255 * 0.38 + 0.5 is 97.4, cut to 97: #f18a51
      // passes at alpha 255 or 97 but not at 96. Entries that are already translucent fade from
      // their own alpha, so ToolboxBackground at 237 is matched at 90 too.
      if (named.colour == colour || named.colour.faded(kDisabledOpacity) == colour) return true;
    }
    return false;
  };
  // The short token table goes first, and a match there skips the longer scan; the order does not
  // affect the answer.
  return matches(kTokens) || matches(kStateColours);
}

}  // namespace molvar::theme
