// The small rules the shell shows its state by: the clock, the run state, the viewport hint, the inspector
// tab that follows the selection, and the labels of the transport's choices. Plain functions over plain
// values, so every rule is checked without a window.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/types.h"

namespace molvar::shell {

// "mm:ss.hh": minutes with at least two digits and, from 1000 on, a comma between groups of three.
std::string formatClock(double seconds);

struct RunState {
  int replayIndex = -1;  // the replay frame shown; -1 live
  bool playing = false;
  long long steps = 0;
};
// `replay`, `running`, `paused` or `ready`; `ready` also while there is no status.
std::string_view runStateKey(const std::optional<RunState>& state);

struct HintInputs {
  bool placing = false;  // the controller has a shape being placed
  CameraMode camera = CameraMode::orbit;
  std::string_view tool = "select";
  std::string_view mode = "sandbox";
  bool empty = false;  // the scene holds no object, so there is nothing to click
};
std::string_view hintKey(const HintInputs& inputs);

enum class InspectorTab { scene, object, build };
std::string_view keyOf(InspectorTab tab);

// The selection as the tab rule compares it: the identifiers joined with "|".
std::string selectionKey(const std::vector<std::string>& selected);

// The message for a file the user chose that was not written: `fileRefused` when what is at that path
// cannot be replaced (a folder, a device, a read-only file), else `otherwise`.
std::string_view fileWriteFailureKey(std::string_view reason, std::string_view otherwise);

// The inspector tab follows the selection outside build mode: a new non-empty selection shows the object,
// clearing it shows the scene. Returns the tab to show (unchanged when the rule does not apply) and
// updates `lastKey`.
InspectorTab followSelection(InspectorTab current, std::string_view key, std::string_view mode,
                             std::string& lastKey);

inline constexpr std::array<double, 6> kSpeedChoices{0.1, 0.25, 0.5, 1, 2, 4};
// "0.25×" with two decimals, every other choice with one: 0.1×, 1.0×, 4.0×.
std::string speedLabel(double rate);
// The status bar's rate: the number as it is, then "×" (0.25×, 1×).
std::string plainRate(double rate);
// The status bar's rate item: the asked rate, and when the machine falls behind, `behind` (its
// catalogue text) and the measured rate to two places (1×  ·  falling behind, real rate 0.62×).
std::string rateItem(double rate, bool falling, double realRate, std::string_view behind);

struct CameraChoice {
  CameraMode mode;
  std::string_view labelKey;
};
inline constexpr std::array<CameraChoice, 5> kCameraChoices{{{CameraMode::orbit, "orbit"},
                                                             {CameraMode::free, "freeCamera"},
                                                             {CameraMode::fixed, "fixedCamera"},
                                                             {CameraMode::cinema, "cinemaCamera"},
                                                             {CameraMode::debris, "debrisCamera"}}};
std::string_view cameraLabelKey(CameraMode mode);

inline constexpr std::array<std::string_view, 3> kMainModes{"sandbox", "build", "cinema"};
inline constexpr std::array<std::string_view, 2> kSecondaryModes{"lab", "free"};

struct ToolButton {
  std::string_view key;
  std::string_view icon;  // the theme's icon file name (theme::icon)
};
inline constexpr std::array<ToolButton, 9> kToolButtons{
    {{"select", "pointer"},
     {"grab", "hand-stop"},
     {"push", "arrow-right"},
     {"drop", "arrow-down"},
     {"impact", "bolt"},
     {"wind", "wind"},
     // pulled down onto the ground; the orbit is the sphere's
     {"gravity", "arrow-bar-to-down"},
     {"build", "box"},
     {"delete", "trash"}}};

}  // namespace molvar::shell
