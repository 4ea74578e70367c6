// Tileable noise for the texture generators. Every function takes world coordinates s, t in [0, 1) of
// one texture repeat and wraps at 1, so whatever is built from them tiles without a seam. Randomness is
// an integer hash of the lattice cell and a seed: no state, the same value for the same cell on every
// run, in any evaluation order.
#pragma once

#include <cstdint>
#include <string_view>

namespace molvar::assetgen {

// A 32-bit seed named by a text (FNV-1a of its bytes), so each recipe's seed reads as its name.
std::uint32_t seedFromText(std::string_view text);

// A well-mixed hash of a lattice cell; the cell is taken modulo the period by the caller.
std::uint32_t hashCell(int x, int y, std::uint32_t seed);

// hashCell scaled to [0, 1).
float hashUnit(int x, int y, std::uint32_t seed);

// Gradient noise in about [-1, 1] over a lattice of `cellsX` × `cellsY` cells per repeat.
float gradientNoise(float s, float t, int cellsX, int cellsY, std::uint32_t seed);

struct Fbm {
  int cellsX = 4;  // lattice cells per repeat of the first octave, across
  int cellsY = 4;  // and down
  int octaves = 5;
  float gain = 0.5f;  // amplitude ratio between octaves
  std::uint32_t seed = 1;
};

// Fractal sum of gradient-noise octaves, each twice the frequency of the last, normalised to about [-1, 1].
float fbm(float s, float t, const Fbm& settings);

// The same with each octave folded (1 - |n|): sharp crests as in weathered rock, in about [0, 1].
float ridged(float s, float t, const Fbm& settings);

struct CellSample {
  float nearest = 0;     // distance to the nearest feature point, in cells
  float second = 0;      // distance to the second nearest
  std::uint32_t id = 0;  // hash of the nearest point's cell, for per-cell colour
  float dx = 0, dy = 0;  // offset from the nearest point, in cells
};

// Worley noise with one jittered feature point per cell; `jitter` 0 gives a regular grid, 1 full chaos.
CellSample cells(float s, float t, int cellsX, int cellsY, float jitter, std::uint32_t seed);

// Offset between two coordinates on a unit circle: the shortest signed way from b to a.
float wrappedDelta(float a, float b);

}  // namespace molvar::assetgen
