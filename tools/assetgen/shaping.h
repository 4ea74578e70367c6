// Small shaping functions shared by the texture and sound recipes.
#pragma once

#include <algorithm>
#include <cmath>

namespace molvar::assetgen {

inline float mix(float a, float b, float t) { return a + (b - a) * t; }

inline float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

inline float saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }

inline float fract(float x) { return x - std::floor(x); }

}  // namespace molvar::assetgen
