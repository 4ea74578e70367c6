/*
 * Derives drawing costs from whether the renderer is a software one, and steps the resolution
 * level from measured frame intervals. The governor's two calls share the level, the frame count
 * and the running average: one feeds in consecutive frames, the other resets after a pause.
 */
#include "render/logic/render_budget.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace molvar {

bool isSoftwareRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // The cast to unsigned char matters because tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const std::string_view name : {"llvmpipe", "softpipe", "swrast"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

QualityChoice automaticQuality(bool softwareRenderer) {
  if (softwareRenderer) return {Quality::economy, "qualityAutoSoftware"};
  return {defaultPreferences().quality, "qualityAutoHardware"};
}

Quality effectiveQuality(const Preferences& prefs, bool softwareRenderer) {
  return prefs.qualityChosen ? prefs.quality : automaticQuality(softwareRenderer).quality;
}

int sceneSamples(bool softwareRenderer, bool supersampled, int wanted) {
  if (softwareRenderer || supersampled) return 1;
  return std::max(1, wanted);
}

int shadowTaps(bool softwareRenderer) { return softwareRenderer ? kShadowTapsSoftware : kShadowTapsFull; }

bool ResolutionGovernor::drawn(double interval) {
  if (!(interval > 0)) return false;
  // The first interval after a reset replaces the old average, so clearing `frames_` is enough to
  // forget it.
  average_ = frames_ == 0 ? interval : 0.7 * average_ + 0.3 * interval;
  ++frames_;
  if (frames_ < kSettleFrames) return false;
  const int last = static_cast<int>(kScales.size()) - 1;
  int next = level_;
  // Steps down above about 38.3 ms and up below about 20.7 ms; between them the level holds, which
  // keeps it from flickering.
  if (average_ > kSlower * kTargetSeconds && level_ < last) ++next;
  if (average_ < kRoom * kTargetSeconds && level_ > 0) --next;
  if (next == level_) return false;
  level_ = next;
  frames_ = 0;
  return true;
}

bool ResolutionGovernor::rest() {
  frames_ = 0;
  if (level_ == 0) return false;
  level_ = 0;
  return true;
}

}  // namespace molvar
