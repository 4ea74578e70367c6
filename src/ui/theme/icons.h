// The interface's line icons and the logo, drawn from the SVG files in the asset table with QtSvg.
//
// Each icon is drawn at the size and device pixel ratio it is shown at, so it is as sharp on a 2× screen
// as on a 1× one, with the theme's stroke width of 1.65 and the colour of the state it is shown in.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/colours.h"

namespace molvar {
class AssetTable;
}

namespace molvar::theme {

// Icons by the picture the design names, each an icon file of assets/icons.
namespace icon {
// toolbox
inline constexpr std::string_view kPointer = "pointer";
inline constexpr std::string_view kOpenHand = "hand-stop";
inline constexpr std::string_view kArrowRight = "arrow-right";
inline constexpr std::string_view kArrowDown = "arrow-down";
inline constexpr std::string_view kBolt = "bolt";
inline constexpr std::string_view kWind = "wind";
inline constexpr std::string_view kOrbit = "orbit";
inline constexpr std::string_view kBox = "box";
inline constexpr std::string_view kWasteBin = "trash";
// header and stage actions
inline constexpr std::string_view kFolder = "folder";
inline constexpr std::string_view kSpeaker = "volume";
inline constexpr std::string_view kSpeakerOff = "volume-off";
inline constexpr std::string_view kSliders = "adjustments-horizontal";
inline constexpr std::string_view kMaximize = "maximize";
inline constexpr std::string_view kBackArrow = "arrow-back-up";
inline constexpr std::string_view kForwardArrow = "arrow-forward-up";
inline constexpr std::string_view kDisk = "device-floppy";
inline constexpr std::string_view kCamera = "camera";
inline constexpr std::string_view kEyeOff = "eye-off";
inline constexpr std::string_view kLayers = "stack-2";
// viewport, transport and replay
inline constexpr std::string_view kAperture = "aperture";
inline constexpr std::string_view kPlay = "player-play-filled";
inline constexpr std::string_view kPause = "player-pause-filled";
inline constexpr std::string_view kStep = "player-skip-forward";
inline constexpr std::string_view kToStart = "player-skip-back";
inline constexpr std::string_view kGauge = "gauge";
inline constexpr std::string_view kPulse = "activity";
// inspector, library strip, status bar
inline constexpr std::string_view kCross = "x";
inline constexpr std::string_view kTarget = "target";
inline constexpr std::string_view kMove = "arrows-move";
inline constexpr std::string_view kCrosshair = "crosshair";
inline constexpr std::string_view kSheets = "copy";
inline constexpr std::string_view kChevronDown = "chevron-down";
inline constexpr std::string_view kChevronRight = "chevron-right";
inline constexpr std::string_view kArrowUpRight = "arrow-up-right";
// build panel
inline constexpr std::string_view kBoxPlus = "cube-plus";
inline constexpr std::string_view kCylinder = "cylinder";
inline constexpr std::string_view kPanelTopBar = "layout-navbar";
inline constexpr std::string_view kTriangle = "triangle";
inline constexpr std::string_view kSquare = "square";
inline constexpr std::string_view kStackedLayers = "stack-3";
inline constexpr std::string_view kFourWayArrows = "arrows-move";
inline constexpr std::string_view kClockwise = "rotate-clockwise";
inline constexpr std::string_view kResizeFrame = "resize";
inline constexpr std::string_view kChainLink = "link";
inline constexpr std::string_view kBrokenLink = "unlink";
// dialogs
inline constexpr std::string_view kSheetPlus = "file-plus";
inline constexpr std::string_view kArrowDownOntoLine = "arrow-bar-to-down";
inline constexpr std::string_view kArrowUpFromLine = "arrow-bar-up";
inline constexpr std::string_view kInformation = "info-circle";
}  // namespace icon

// The colour of an icon in each state of the control that shows it.
struct IconColours {
  Colour normal;
  Colour hover;
  Colour active;  // pressed, checked or open
  Colour disabled() const { return normal.faded(kDisabledOpacity); }
};

namespace icons {
inline constexpr IconColours kIconButton{state::kIconButtonText, state::kButtonHoverText,
                                         state::kIconButtonActiveText};
inline constexpr IconColours kButton{state::kButtonText, state::kButtonHoverText, state::kButtonHoverText};
inline constexpr IconColours kPrimary{state::kPrimaryText, state::kPrimaryHoverText,
                                      state::kPrimaryHoverText};
inline constexpr IconColours kModule{state::kModuleIcon, state::kModuleIcon, state::kModuleIcon};
inline constexpr IconColours kHeading{token::kAccent, token::kAccent, token::kAccent};
inline constexpr IconColours kSectionHeading{state::kSectionHeadingIcon, state::kSectionHeadingIcon,
                                             state::kSectionHeadingIcon};
inline constexpr IconColours kStatusBar{state::kStatusBarIcon, state::kStatusBarIcon, state::kStatusBarIcon};
inline constexpr IconColours kChip{state::kChipIcon, state::kChipIcon, state::kChipIcon};
inline constexpr IconColours kChevron{state::kChoiceChevron, state::kChoiceChevron, state::kChoiceChevron};
inline constexpr IconColours kEmpty{state::kEmptyIcon, state::kEmptyIcon, state::kEmptyIcon};
inline constexpr IconColours kLink{state::kLibraryLink, state::kButtonHoverText, state::kLibraryLink};
inline constexpr IconColours kPlay{state::kPlayGlyph, state::kPlayGlyph, state::kPlayGlyph};
}  // namespace icons

enum class IconState { normal, hover, active, disabled };

Colour colourFor(const IconColours& colours, IconState state);

// Holds the icon drawings for the program's life; every call is on the interface thread.
class IconLibrary {
 public:
  static IconLibrary& instance();

  // Reads every "assets/icons/*.svg" entry and the logo; returns how many icons are ready. Reading again
  // replaces what was read.
  int load(const AssetTable& assets);

  bool contains(std::string_view name) const;
  std::vector<std::string> names() const;

  // The icon drawn into a square of `logicalSize` at the ratio, in the colour. A missing name gives a
  // transparent pixmap of the same size, so a layout keeps its shape.
  QPixmap pixmap(std::string_view name, Colour colour, int logicalSize, qreal devicePixelRatio) const;
  QPixmap pixmap(std::string_view name, const IconColours& colours, IconState state, int logicalSize,
                 qreal devicePixelRatio) const;

  // An icon for Qt's own buttons: normal, active (selected or checked) and disabled drawn in the colours,
  // at whatever size and ratio the button asks for.
  QIcon icon(std::string_view name, const IconColours& colours) const;

  // The brand logo "assets/branding/logo.svg", `logicalWidth` wide, in its own colours.
  QPixmap logo(int logicalWidth, qreal devicePixelRatio) const;

  // The drawing of an icon as it is drawn: its stroke width set and its colour in place of "currentColor".
  QByteArray recoloured(std::string_view name, Colour colour) const;

 private:
  std::map<std::string, QByteArray, std::less<>> drawings_;
  QByteArray logo_;
};

}  // namespace molvar::theme
