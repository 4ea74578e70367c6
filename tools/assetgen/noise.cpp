/*
 * Hashes integer lattice cells into gradients, feature points and ids, and builds smooth and
 * cellular noise from them. gradientNoise blends the four cornerDot values around a point,
 * octaveSum stacks it for fbm and ridged, and cells searches the hashed points directly. Indices
 * are wrapped to the period before they are hashed, which is what makes opposite edges match. The
 * one piece of shared data is the constant gradient table, built on first use by a static
 * initialiser that C++ makes thread-safe, so several generators may call in at once.
 */
#include "noise.h"

#include <array>
#include <cmath>
#include <numbers>

namespace molvar::assetgen {
namespace {

constexpr int kGradientCount = 64;
constexpr std::uint32_t kOctaveSeedStep = 0x9E3779B9u;
// 2D gradient noise peaks near ±0.7; this brings it to about ±1.
constexpr float kGradientNoiseScale = 1.41f;

const std::array<std::array<float, 2>, kGradientCount>& gradients() {
  static const auto table = [] {
    std::array<std::array<float, 2>, kGradientCount> directions{};
    for (int i = 0; i < kGradientCount; ++i) {
      const double angle = 2.0 * std::numbers::pi * i / kGradientCount;
      directions[i] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
    return directions;
  }();
  return table;
}

// The remainder keeps the sign of i, so -1 % 4 is -1 and adding the period gives 3. The period
// must be positive.
int wrapIndex(int i, int period) {
  const int r = i % period;
  return r < 0 ? r + period : r;
}

// Its first and second derivatives are zero at 0 and 1, so neighbouring cells join without a
// visible crease.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float cornerDot(int ix, int iy, float dx, float dy, std::uint32_t seed) {
  const auto& g = gradients()[hashCell(ix, iy, seed) % kGradientCount];
  return g[0] * dx + g[1] * dy;
}

template <typename Octave>
float octaveSum(float s, float t, const Fbm& settings, Octave octave) {
  float sum = 0, amplitude = 1, total = 0;
  for (int k = 0; k < settings.octaves; ++k) {
    // Whole-number doubling keeps each octave's cell count an integer, so each octave still wraps
    // at 1: 6 cells become 12, then 24.
    const int scale = 1 << k;
    sum += amplitude * octave(gradientNoise(s, t, settings.cellsX * scale, settings.cellsY * scale,
                                            settings.seed + kOctaveSeedStep * static_cast<std::uint32_t>(k)));
    total += amplitude;
    amplitude *= settings.gain;
  }
  // Dividing by the summed amplitudes keeps the range the same for any octave count; three octaves
  // at gain 0.5 divide by 1.75. At least one octave is needed, or this is 0 / 0.
  return sum / total;
}

}  // namespace

std::uint32_t seedFromText(std::string_view text) {
  std::uint32_t hash = 2166136261u;  // 32-bit FNV-1a
  // Without the unsigned cast, bytes above 127 would sign-extend where char is signed and give
  // another seed.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

std::uint32_t hashCell(int x, int y, std::uint32_t seed) {
  std::uint32_t h =
      seed ^ (static_cast<std::uint32_t>(x) * 0x8DA6B343u) ^ (static_cast<std::uint32_t>(y) * 0xD8163841u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float hashUnit(int x, int y, std::uint32_t seed) {
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never
  // rounds up to 1.
  return static_cast<float>(hashCell(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float gradientNoise(float s, float t, int cellsX, int cellsY, std::uint32_t seed) {
  const float x = s * static_cast<float>(cellsX);
  const float y = t * static_cast<float>(cellsY);
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float dx = x - fx, dy = y - fy;
  const int x0 = wrapIndex(ix, cellsX), x1 = wrapIndex(ix + 1, cellsX);
  const int y0 = wrapIndex(iy, cellsY), y1 = wrapIndex(iy + 1, cellsY);
  const float n00 = cornerDot(x0, y0, dx, dy, seed);
  const float n10 = cornerDot(x1, y0, dx - 1, dy, seed);
  const float n01 = cornerDot(x0, y1, dx, dy - 1, seed);
  const float n11 = cornerDot(x1, y1, dx - 1, dy - 1, seed);
  const float u = fade(dx), v = fade(dy);
  return kGradientNoiseScale * lerp(lerp(n00, n10, u), lerp(n01, n11, u), v);
}

float fbm(float s, float t, const Fbm& settings) {
  return octaveSum(s, t, settings, [](float n) { return n; });
}

float ridged(float s, float t, const Fbm& settings) {
  return octaveSum(s, t, settings, [](float n) {
    const float crest = 1.0f - std::fabs(n);
    return crest * crest;
  });
}

CellSample cells(float s, float t, int cellsX, int cellsY, float jitter, std::uint32_t seed) {
  const float x = s * static_cast<float>(cellsX);
  const float y = t * static_cast<float>(cellsY);
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  CellSample best{1e9f, 1e9f, 0, 0, 0};
  for (int oy = -1; oy <= 1; ++oy) {
    for (int ox = -1; ox <= 1; ++ox) {
      const int cx = ix + ox, cy = iy + oy;
      const int wx = wrapIndex(cx, cellsX), wy = wrapIndex(cy, cellsY);
      // The position uses the unwrapped cell, so distances stay continuous across the edge; the
      // jitter uses the wrapped one, so the same point reappears on the far side.
      const float px = static_cast<float>(cx) + 0.5f + jitter * (hashUnit(wx, wy, seed) - 0.5f);
      const float py = static_cast<float>(cy) + 0.5f + jitter * (hashUnit(wx, wy, seed ^ 0x5bd1e995u) - 0.5f);
      const float dx = x - px, dy = y - py;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < best.nearest) {
        best.second = best.nearest;
        best.nearest = d;
        best.id = hashCell(wx, wy, seed ^ 0x27d4eb2fu);
        best.dx = dx;
        best.dy = dy;
      } else if (d < best.second) {
        best.second = d;
      }
    }
  }
  return best;
}

float wrappedDelta(float a, float b) {
  float d = a - b;
  // Leaves a value within ±0.5: from 0.05 to 0.95 is 0.9, which becomes -0.1.
  d -= std::round(d);
  return d;
}

}  // namespace molvar::assetgen
