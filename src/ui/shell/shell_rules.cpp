/*
 * Turns the shell's state into short texts, catalogue keys and a tab choice without touching a
 * widget, so the same input gives the same answer. The run state and the hint are settled by
 * ordered tests in which the first match wins, so the order of those lines is part of the rule.
 * The one state carried between calls is the last selection key, which the caller owns and
 * followSelection rewrites.
 */
#include "ui/shell/shell_rules.h"

#include <cmath>
#include <cstdio>

#include "scene/storage/result.h"

namespace molvar::shell {

namespace {

std::string groupedThousands(long long value) {
  std::string digits = std::to_string(value);
  // Works from the right so that an inserted comma never shifts a position still to be visited:
  // 1234567 becomes 1234,567 and then 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(digits.begin() + at, ',');
  return digits;
}

std::string twoDigits(long long value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02lld", value);
  return text;
}

}  // namespace

std::string formatClock(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const double wholeMinutes = std::floor(seconds / 60);
  const auto minutes = static_cast<long long>(wholeMinutes);
  const auto secs = static_cast<long long>(std::floor(std::fmod(seconds, 60.0)));
  // A tiny epsilon keeps 75.258 from printing .25 as .24 through binary rounding of the fraction.
  const double fraction = std::fmod(seconds, 1.0);
  auto hundredths = static_cast<long long>(std::floor(fraction * 100 + 1e-7));
  // The epsilon can lift a fraction just under one to 100, which would print three digits; it is
  // held at 99 and not carried into the seconds.
  if (hundredths > 99) hundredths = 99;
  const std::string minuteText = minutes >= 1000 ? groupedThousands(minutes) : twoDigits(minutes);
  return minuteText + ":" + twoDigits(secs) + "." + twoDigits(hundredths);
}

std::string_view runStateKey(const std::optional<RunState>& state) {
  if (!state) return "ready";
  if (state->replayIndex >= 0) return "replay";
  if (state->playing) return "running";
  if (state->steps != 0) return "paused";
  return "ready";
}

// Earlier tests win: the wind tool in build mode gives windHint, and a free camera over an empty
// scene gives freeHint.
std::string_view hintKey(const HintInputs& inputs) {
  if (inputs.placing) return "placeHint";
  if (inputs.camera == CameraMode::free) return "freeHint";
  if (inputs.empty) return "emptyHint";
  if (inputs.tool == "wind") return "windHint";
  if (inputs.mode == "build") return "buildHint";
  if (inputs.tool != "select") return "toolHint";
  return "selectHint";
}

std::string_view keyOf(InspectorTab tab) {
  switch (tab) {
    case InspectorTab::scene: return "scene";
    case InspectorTab::object: return "object";
    case InspectorTab::build: return "build";
  }
  return "scene";
}

std::string_view fileWriteFailureKey(std::string_view reason, std::string_view otherwise) {
  return reason == reasons::kNotAFile || reason == reasons::kReadOnly ? "fileRefused" : otherwise;
}

std::string selectionKey(const std::vector<std::string>& selected) {
  std::string key;
  for (const std::string& id : selected) {
    if (!key.empty()) key += '|';
    key += id;
  }
  return key;
}

InspectorTab followSelection(InspectorTab current, std::string_view key, std::string_view mode,
                             std::string& lastKey) {
  InspectorTab next = current;
  const bool building = mode == "build";
  if (!building && !key.empty() && key != lastKey) next = InspectorTab::object;
  if (!building && key.empty() && !lastKey.empty()) next = InspectorTab::scene;
  // Stored in build mode too, so leaving that mode with the selection unchanged does not move the
  // tab.
  lastKey = std::string(key);
  return next;
}

std::string speedLabel(double rate) {
  char text[16];
  // 0.25 is exact in binary, so the equality test is reliable; one decimal would lose its last
  // digit.
  std::snprintf(text, sizeof text, rate == 0.25 ? "%.2f" : "%.1f", rate);
  return std::string(text) + "\u00d7";
}

std::string plainRate(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", rate);
  return std::string(text) + "\u00d7";
}

std::string rateItem(double rate, bool falling, double realRate, std::string_view behind) {
  std::string item = plainRate(rate);
  if (!falling) return item;
  return item + "  \u00b7  " + std::string(behind) + " " + plainRate(std::round(realRate * 100) / 100);
}

std::string_view cameraLabelKey(CameraMode mode) {
  for (const CameraChoice& choice : kCameraChoices) {
    if (choice.mode == mode) return choice.labelKey;
  }
  return "orbit";
}

}  // namespace molvar::shell
