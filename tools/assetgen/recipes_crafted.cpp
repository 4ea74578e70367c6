// Wood, metal and ceramic: the worked and finished surfaces.
#include <array>
#include <cmath>
#include <numbers>

#include "noise.h"
#include "recipes.h"
#include "shaping.h"

namespace molvar::assetgen {
namespace {

struct Knot {
  float s, t;    // centre in repeat coordinates
  float radius;  // across the grain, in repeat units
  float twist;   // how far along the grain the parted growth lines take to close again
};

// A few knots per board; the grain bends around each and its own rings show end-on.
std::array<Knot, 3> woodKnots(std::uint32_t seed) {
  std::array<Knot, 3> knots{};
  for (int i = 0; i < static_cast<int>(knots.size()); ++i) {
    // The second hash argument picks an independent draw for each field. Radii run from 0.012 to
    // 0.024 of a repeat, about 2.6 to 5.2 cm.
    knots[i] = {hashUnit(i, 0, seed), hashUnit(i, 1, seed), 0.012f + 0.012f * hashUnit(i, 2, seed),
                1.5f + 1.5f * hashUnit(i, 3, seed)};
  }
  return knots;
}

// Fine scratches from use, each a short straight segment, drawn into a height plane that wraps.
struct Scratch {
  // The start point and length are in repeat units and the angle is in radians from the row
  // direction. Depth is positive here and becomes negative height when drawn.
  float s, t, angle, length, depth;
};

// Heights in the result are zero where nothing was drawn and negative inside a scratch. Each
// scratch is stamped as a row of small soft dots along its segment.
Plane scratchRelief(int width, int height, std::uint32_t seed) {
  constexpr int kScratches = 320;
  constexpr float kHalfWidthTexels = 0.7f;
  Plane relief(width, height);
  for (int i = 0; i < kScratches; ++i) {
    // About seven in ten scratches stay within 0.14 radians (8 degrees) of the rows, following the
    // brushing; the rest may point anywhere.
    const bool alongBrush = hashUnit(i, 0, seed) < 0.7f;
    const float spread = alongBrush ? 0.14f : std::numbers::pi_v<float>;
    const Scratch scratch{hashUnit(i, 1, seed), hashUnit(i, 2, seed),
                          (hashUnit(i, 3, seed) - 0.5f) * 2 * spread,
                          0.008f + 0.07f * hashUnit(i, 4, seed) * hashUnit(i, 5, seed),
                          0.00006f + 0.00016f * hashUnit(i, 6, seed)};
    const float x0 = scratch.s * width, y0 = scratch.t * height;
    const float dx = std::cos(scratch.angle) * scratch.length * width;
    const float dy = std::sin(scratch.angle) * scratch.length * height;
    // Stamps lie at most half a texel apart, so the line has no gaps: a 10-texel scratch takes 21
    // steps. The extra step also keeps the division below from being by zero.
    const int steps = static_cast<int>(std::ceil(std::hypot(dx, dy) * 2)) + 1;
    for (int k = 0; k <= steps; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(steps);
      const float px = x0 + dx * f, py = y0 + dy * f;
      // Zero at both ends and one in the middle, so a scratch fades in and out.
      const float taper = std::sin(std::numbers::pi_v<float> * f);
      for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
          // Cover ends 1.2 texels from the stamp, and texels outside this 3 × 3 block have their
          // centres at least 1.5 away, so the block misses none.
          const int ix = static_cast<int>(std::floor(px)) + ox, iy = static_cast<int>(std::floor(py)) + oy;
          const float d = std::hypot(static_cast<float>(ix) + 0.5f - px, static_cast<float>(iy) + 0.5f - py);
          const float cover = 1.0f - smoothstep(0.0f, kHalfWidthTexels + 0.5f, d);
          float& cell = relief.wrapped(ix, iy);
          // Taking the minimum instead of adding keeps overlapping stamps, and scratches that
          // cross, no deeper than the deepest of them.
          cell = std::min(cell, -scratch.depth * taper * cover);
        }
      }
    }
  }
  return relief;
}

}  // namespace

// The grain runs along s: one ring coordinate, counted across t and bent by the knots, drives the
// latewood that colour, height and roughness share. Knots are then painted over the grain.
SurfaceMaps woodSurface(int width, int height) {
  const std::uint32_t seed = seedFromText("wood");
  constexpr int kSupersample = 2;
  // Being a whole number, it gives the same phase within a ring at t = 0 and t = 1.
  constexpr float kRingsPerRepeat = 44;
  const auto knots = woodKnots(seed + 100);
  auto recipe = [&](float s, float t) {
    SurfaceSample out;
    const float sweep = fbm(s, t, {1, 1, 2, 0.3f, seed});
    const float wobble = fbm(s, t, {6, 3, 3, 0.5f, seed + 1});
    // The growth lines part around each knot and close again behind it: near a knot every line is
    // pushed away from the knot's centre row, most strongly level with the knot.
    float shift = 0, knotCore = 0, knotRings = 0, knotRim = 0;
    for (const Knot& knot : knots) {
      const float ds = wrappedDelta(s, knot.s), dt = wrappedDelta(t, knot.t);
      const float along = ds / (knot.radius * 1.8f * knot.twist), across = dt / knot.radius;
      const float lens = std::exp(-along * along);
      // tanh gives the push its sign, opposite on the two sides of the centre row and zero on it;
      // the last factor fades it far from the knot. Level with the centre and one radius across,
      // the shift is about 1.17 radii.
      shift += knot.radius * 1.3f * lens * std::tanh(across / 0.6f) * std::exp(-across * across / 30.0f);
      // 3.24 is 1.8 squared, so the knot is an ellipse 1.8 times longer along the grain, with its
      // edge at d = 1.
      const float d = std::sqrt(ds * ds / (3.24f * knot.radius * knot.radius) + across * across);
      const float inside = 1.0f - smoothstep(0.85f, 1.0f, d);
      knotCore = std::max(knotCore, inside);
      // 22 radians from centre to edge make about three and a half rings; wobble keeps them from
      // being perfect ellipses.
      knotRings = std::max(knotRings, inside * (0.5f + 0.5f * std::cos(d * 22.0f + 2.0f * wobble)));
      // A narrow band around d = 1 that falls to about a third within 0.1 of it on either side.
      knotRim = std::max(knotRim, std::exp(-(d - 1.0f) * (d - 1.0f) * 90.0f));
    }
    const float rings = (t - shift) * kRingsPerRepeat + 7.0f * sweep + 0.18f * wobble;
    const float phase = fract(rings);
    // Latewood darkens towards the end of each year's ring, then the next spring starts abruptly.
    const int ring = static_cast<int>(std::floor(rings));
    const float ringWeight = 0.55f + 0.45f * hashUnit(ring, 0, seed + 5);
    const float lateStart = 0.35f + 0.3f * hashUnit(ring, 1, seed + 5);
    // lateStart stays below 0.65, so the rising edge always ends after it begins. The second
    // factor drops to zero by phase 1, where the next ring starts from zero too.
    const float late =
        ringWeight * smoothstep(lateStart, 0.85f, phase) * (1.0f - smoothstep(0.96f, 1.0f, phase));
    // With 4 cells along and 220 across, a fibre is 55 times longer than it is wide.
    const float fibre = fbm(s, t, {4, 220, 3, 0.5f, seed + 2});
    const float pore = smoothstep(0.45f, 0.8f, gradientNoise(s, t, 48, 640, seed + 3));
    const float figure = fbm(s, t, {3, 3, 3, 0.5f, seed + 4});

    float r = mix(0.97f, 0.74f, 0.85f * late), g = mix(0.91f, 0.6f, 0.85f * late),
          b = mix(0.83f, 0.47f, 0.85f * late);
    const float shade = (1.0f + 0.07f * fibre + 0.06f * figure) * (1.0f - 0.25f * pore);
    r *= shade;
    g *= shade;
    b *= shade;
    const float knotShade = mix(0.62f, 0.42f, knotRings);
    // Dividing by 0.62 makes 0.66 the red between the knot's rings; on a ring it falls to 0.66 ×
    // 0.42 / 0.62, about 0.45.
    r = mix(r, 0.66f * knotShade / 0.62f, knotCore);
    g = mix(g, 0.47f * knotShade / 0.62f, knotCore);
    b = mix(b, 0.33f * knotShade / 0.62f, knotCore);
    r *= 1.0f - 0.35f * knotRim;
    g *= 1.0f - 0.4f * knotRim;
    b *= 1.0f - 0.45f * knotRim;
    out.red = r;
    out.green = g;
    out.blue = b;
    // Heights are in metres: full latewood stands 0.5 mm proud and the groove around a knot sinks
    // 0.8 mm.
    out.height = 0.0005f * late + 0.00015f * fibre - 0.0002f * pore + 0.0002f * knotRings * knotCore -
                 0.0008f * knotRim + 0.0008f * figure;
    out.rough = saturate(0.93f - 0.09f * late - 0.12f * knotCore + 0.05f * pore);
    return out;
  };
  return sampleSurface(width, height, kRepeatMetres, kRepeatMetres, kSupersample, recipe);
}

SurfaceMaps metalSurface(int width, int height) {
  const std::uint32_t seed = seedFromText("metal");
  // Drawn once for the whole map, because a scratch crosses many texels and cannot be worked out
  // cheaply for one point. The recipe only reads it.
  const Plane scratches = scratchRelief(width, height, seed + 200);
  auto recipe = [&](float s, float t) {
    SurfaceSample out;
    // Brushing leaves streaks along one direction: noise stretched hundreds of times along the rows.
    const float brush = 0.5f * gradientNoise(s, t, 3, 600, seed) +
                        0.3f * gradientNoise(s, t, 5, 300, seed + 1) +
                        0.2f * gradientNoise(s, t, 2, 150, seed + 2);
    const float scuff = smoothstep(0.15f, 0.7f, fbm(s, t, {4, 4, 4, 0.5f, seed + 3}));
    const float grime = smoothstep(0.2f, 0.8f, fbm(s, t, {6, 6, 5, 0.55f, seed + 4}));
    // Both factors must be high, so broad oxide patches break up into specks instead of having
    // smooth outlines.
    const float oxide = smoothstep(0.35f, 0.7f, fbm(s, t, {5, 5, 6, 0.6f, seed + 5})) *
                        smoothstep(0.0f, 0.45f, fbm(s, t, {40, 40, 3, 0.5f, seed + 6}));
    float dent = 0;
    for (int i = 0; i < 7; ++i) {
      // The wrapped offsets let a dent near one edge carry on at the opposite edge.
      const float ds = wrappedDelta(s, hashUnit(i, 0, seed + 7)),
                  dt = wrappedDelta(t, hashUnit(i, 1, seed + 7));
      const float radius = 0.015f + 0.03f * hashUnit(i, 2, seed + 7);
      dent += std::exp(-(ds * ds + dt * dt) / (radius * radius));
    }
    // Rounding in the product can turn an s just under 1 into the width itself; the clamp keeps
    // the index inside the plane.
    const int x = std::min(width - 1, static_cast<int>(s * static_cast<float>(width)));
    const int y = std::min(height - 1, static_cast<int>(t * static_cast<float>(height)));
    const float scratchDepth = -scratches.at(x, y);
    // Full brightness is reached at 0.1 mm; a point 0.06 mm deep counts as 0.6 scratched.
    const float scratched = saturate(scratchDepth / 0.0001f);

    float tone = (0.9f + 0.035f * brush) * (1.0f - 0.05f * scuff);
    tone = mix(tone, 1.0f, 0.6f * scratched);
    float r = tone, g = tone, b = tone;
    r = mix(r, 0.66f, 0.45f * grime);
    g = mix(g, 0.62f, 0.45f * grime);
    b = mix(b, 0.56f, 0.45f * grime);
    // Oxide comes last and at full weight, so where it is 1 it hides the brushing, scratches and
    // grime completely.
    r = mix(r, 0.62f, oxide);
    g = mix(g, 0.48f, oxide);
    b = mix(b, 0.36f, oxide);
    out.red = r;
    out.green = g;
    out.blue = b;
    out.height = 0.00006f * brush - scratchDepth - 0.0015f * dent + 0.00008f * oxide;
    // Scratches pull towards the smoother 0.55 first, then grime and oxide add to it, so dirt
    // roughens a scratch as well. Full oxide saturates to 1.
    out.rough = saturate(mix(0.8f + 0.06f * brush + 0.18f * scuff, 0.55f, scratched) + 0.25f * grime + oxide);
    // Full grime and oxide together would give -0.1, which the clamp turns into 0.
    out.metal = saturate(1.0f - 0.4f * grime - 0.7f * oxide);
    return out;
  };
  return sampleSurface(width, height, kRepeatMetres, kRepeatMetres, 1, recipe);
}

// Distance to the nearest joint shapes the grout and the rounded glaze edge, a hash per tile
// varies tone and tilt, and two cell patterns make the crazing.
SurfaceMaps ceramicSurface(int width, int height) {
  const std::uint32_t seed = seedFromText("ceramic");
  constexpr int kTiles = 4;
  constexpr float kTileMetres = kRepeatMetres / kTiles;
  constexpr float kGroutHalfMetres = 0.0026f;
  constexpr float kGlazeEdgeMetres = 0.007f;
  auto recipe = [&](float s, float t) {
    SurfaceSample out;
    // The repeat's edge runs through the middle of a tile, not along a joint.
    const float ts = s * kTiles + 0.5f, tt = t * kTiles + 0.5f;
    // ts runs from 0.5 to 4.5, so tile 4 becomes tile 0 and the two halves of a tile split by the
    // repeat's edge share one tone and tilt.
    const int tileX = static_cast<int>(std::floor(ts)) % kTiles,
              tileY = static_cast<int>(std::floor(tt)) % kTiles;
    const float fx = fract(ts), fy = fract(tt);
    const float toEdge = std::min(std::min(fx, 1.0f - fx), std::min(fy, 1.0f - fy)) * kTileMetres;
    // The joint is about 5.2 mm wide, with a soft border 1.2 mm across.
    const float grout = 1.0f - smoothstep(kGroutHalfMetres - 0.0006f, kGroutHalfMetres + 0.0006f, toEdge);
    const float shoulder = smoothstep(kGroutHalfMetres, kGroutHalfMetres + kGlazeEdgeMetres, toEdge);
    // At most 0.3 mm over a whole tile, so its edges rise or sink by up to 0.15 mm about its
    // centre.
    const float tiltX = (hashUnit(tileX, tileY, seed) - 0.5f) * 0.0006f;
    const float tiltY = (hashUnit(tileX, tileY, seed + 1) - 0.5f) * 0.0006f;
    const float tileTone = (hashUnit(tileX, tileY, seed + 2) - 0.5f) * 0.035f;

    // Crazing: the glaze shrank more than the body and cracked into an irregular polygon net.
    const float warpS = 0.3f * gradientNoise(s, t, 14, 14, seed + 3) / 60.0f;
    const float warpT = 0.3f * gradientNoise(s, t, 14, 14, seed + 4) / 60.0f;
    // second - nearest is zero halfway between two feature points, so small differences trace the
    // cell borders as cracks. Both nets share the same warp, given in repeat units as 0.3 of a
    // coarse cell.
    const CellSample craze = cells(s + warpS, t + warpT, 60, 60, 0.85f, seed + 5);
    const CellSample fineCraze = cells(s + warpS, t + warpT, 110, 110, 0.85f, seed + 6);
    const float zone = smoothstep(-0.1f, 0.45f, fbm(s, t, {3, 3, 3, 0.5f, seed + 7}));
    // Coarse cracks keep 15 % of their strength outside the crazed zones, while the fine ones
    // below vanish there.
    const float crack =
        (1.0f - smoothstep(0.012f, 0.06f, craze.second - craze.nearest)) * (0.15f + 0.85f * zone);
    const float fineCrack =
        (1.0f - smoothstep(0.01f, 0.06f, fineCraze.second - fineCraze.nearest)) * zone * 0.25f;
    // The shoulder factor keeps cracks out of the grout, which has no glaze.
    const float crazing = std::max(crack, fineCrack) * shoulder;
    const float pooling = fbm(s, t, {10, 10, 4, 0.5f, seed + 8});
    const float peel = fbm(s, t, {48, 48, 3, 0.5f, seed + 9});

    const float glaze = (0.95f + tileTone + 0.015f * pooling) * (1.0f - 0.12f * crazing);
    out.red = mix(glaze, 0.6f, grout);
    out.green = mix(glaze * 0.99f, 0.58f, grout);
    out.blue = mix(glaze * 0.96f, 0.55f, grout);
    // Scaling by shoulder brings tilt and peel to zero at the joint, so the grout is the level
    // zero and the tile face stands 1.5 mm above it.
    out.height = shoulder * (0.0015f + tiltX * (fx - 0.5f) + tiltY * (fy - 0.5f) + 0.00001f * peel) -
                 0.00003f * crazing;
    // The weight reaches 1.3 in the middle of a joint, so the outer clamp is needed to hold
    // roughness at 1.
    out.rough =
        saturate(mix(0.42f + 0.04f * pooling + 0.25f * crazing, 1.0f, grout + (1.0f - shoulder) * 0.3f));
    return out;
  };
  return sampleSurface(width, height, kRepeatMetres, kRepeatMetres, 2, recipe);
}

}  // namespace molvar::assetgen
