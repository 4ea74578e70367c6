// The drawing options that `render` and `play` read alike: the surface's size and the quality preset.
#pragma once

#include <string>

#include "command.h"
#include "render/renderer.h"
#include "scene/types.h"

namespace molvar::cli {

// Pixels on either side of a drawing surface; a capture is bounded to the same.
inline constexpr long long kMaxSide = 4096;

// `--size W H`, each side from 1 to kMaxSide; the size is left as it is when the option is absent.
inline void readSizeOption(const CommandLine& line, TargetSize& size) {
  if (!line.has("--size")) return;
  const Arguments sides = line.values("--size");
  size.width = static_cast<int>(parseInteger(sides[0], "width", 1, kMaxSide));
  size.height = static_cast<int>(parseInteger(sides[1], "height", 1, kMaxSide));
}

// `--quality KEY`; the quality is left as it is when the option is absent.
inline void readQualityOption(const CommandLine& line, Quality& quality) {
  const auto text = line.value("--quality");
  if (!text) return;
  const auto chosen = parseQuality(*text);
  if (!chosen) throw UsageError("unknown quality '" + *text + "' (economy, balanced, high, ultra)");
  quality = *chosen;
}

}  // namespace molvar::cli
