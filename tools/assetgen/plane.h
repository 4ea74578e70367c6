// A single-channel float image that wraps at its edges, with the few operations the texture
// generators share: periodic blur and exact box downsampling.
#pragma once

#include <vector>

namespace molvar::assetgen {

struct Plane {
  int width = 0;
  int height = 0;
  std::vector<float> values;

  Plane() = default;
  Plane(int w, int h, float fill = 0) : width(w), height(h), values(static_cast<std::size_t>(w) * h, fill) {}

  float& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
  float at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
  // Any coordinate, taken modulo the size: the plane is one tile of an endless repeat.
  float wrapped(int x, int y) const;
  float& wrapped(int x, int y);
};

// Box blur of the given radius in texels, wrapping around the edges, done twice for a softer kernel.
Plane blurWrapped(const Plane& source, int radius);

// Each `factor` × `factor` block averaged into one texel; the size must divide exactly.
Plane downsample(const Plane& source, int factor);

}  // namespace molvar::assetgen
