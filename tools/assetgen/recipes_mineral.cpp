// Concrete, stone and brick: the cast and fired mineral surfaces.
#include <cmath>

#include "noise.h"
#include "recipes.h"
#include "shaping.h"

namespace molvar::assetgen {
namespace {

// A round pit of the given radius (in cells) around a Worley point: 1 at its bottom, 0 outside.
float pitProfile(const CellSample& cell, float radius) {
  // Also catches a radius of zero before the division. Halfway out the profile is still 0.75, so
  // pits have rounded bottoms and steep walls.
  if (cell.nearest >= radius) return 0;
  const float r = cell.nearest / radius;
  return 1.0f - r * r;
}

// Reads one byte of the id as 0 to 1, both ends included. Different shifts give independent
// choices from a single hash.
float idUnit(std::uint32_t id, int shift) { return static_cast<float>((id >> shift) & 0xFFu) / 255.0f; }

// The occlusion plane must match the maps in size, since one index walks all four. A value of 1
// leaves the colour as it was.
void darkenByCavity(SurfaceMaps& maps, const Plane& occlusion) {
  for (std::size_t i = 0; i < occlusion.values.size(); ++i) {
    maps.red.values[i] *= occlusion.values[i];
    maps.green.values[i] *= occlusion.values[i];
    maps.blue.values[i] *= occlusion.values[i];
  }
}

void multiplyInto(Plane& target, const Plane& factor) {
  for (std::size_t i = 0; i < target.values.size(); ++i) target.values[i] *= factor.values[i];
}

// Cast concrete shows the boards of its formwork: horizontal bands with a fin of cement paste where
// two boards met, one butt joint per board, a faint imprint of the boards' grain.
struct Formwork {
  // A whole number of boards, so the bands line up across the repeat; each is about 43 cm high.
  static constexpr int kBoards = 5;
  static constexpr float kBoardMetres = kRepeatMetres / kBoards;
  static constexpr float kFinHalfWidthMetres = 0.0022f;
  static constexpr float kJointHalfWidthMetres = 0.0016f;
};

}  // namespace

// Adds up stains, board marks and pores for each point, then darkens the hollows once the whole
// relief exists.
SurfaceMaps concreteSurface(int width, int height) {
  const std::uint32_t seed = seedFromText("concrete");
  constexpr int kSupersample = 2;
  constexpr float kPoreDepthMetres = 0.0022f;
  constexpr float kLargePoreDepthMetres = 0.0045f;

  auto recipe = [&](float s, float t) {
    SurfaceSample out;
    const float macro = fbm(s, t, {2, 2, 4, 0.5f, seed});
    const float mid = fbm(s, t, {8, 8, 4, 0.5f, seed + 1});
    const float fine = fbm(s, t, {96, 96, 3, 0.55f, seed + 2});

    // Half a board of offset keeps the fins off the repeat's edge, where they would read as a seam.
    const float boardCoordinate = t * Formwork::kBoards + 0.5f + 0.04f * gradientNoise(s, t, 4, 2, seed + 3);
    const float boardFloor = std::floor(boardCoordinate);
    // The coordinate runs from about 0.5 to 5.5, so board 5 becomes board 0 and the two halves at
    // the repeat's edge share one joint, tone and step.
    const int board =
        ((static_cast<int>(boardFloor) % Formwork::kBoards) + Formwork::kBoards) % Formwork::kBoards;
    const float acrossBoard = boardCoordinate - boardFloor;
    // Distance to the nearer edge of the board, so a single fin is drawn from both of its sides.
    const float toFinMetres = std::min(acrossBoard, 1.0f - acrossBoard) * Formwork::kBoardMetres;
    const float fin = 1.0f - smoothstep(0.0f, Formwork::kFinHalfWidthMetres, toFinMetres);
    const float jointAt = hashUnit(board, 0, seed + 4);
    // Measured the short way round, so a joint close to s = 0 also shows its other half near s =
    // 1.
    const float toJointMetres = std::fabs(wrappedDelta(s, jointAt)) * kRepeatMetres;
    const float joint = 1.0f - smoothstep(0.0f, Formwork::kJointHalfWidthMetres, toJointMetres);
    const float boardTone = (hashUnit(board, 1, seed + 5) - 0.5f) * 0.06f;
    const float boardStep = (hashUnit(board, 2, seed + 5) - 0.5f) * 0.0005f;
    // Each board moves the grain by a further 0.37 of a repeat, so it does not run on from one
    // board to the next. The noise wraps, so the shift leaves no seam.
    const float grain = fbm(s + 0.37f * static_cast<float>(board), t, {3, 60, 3, 0.5f, seed + 6});

    const CellSample small = cells(s, t, 70, 70, 1.0f, seed + 7);
    // The low byte decides whether a cell has a pore, 45 in 256 or about 18 %, and the next byte
    // sets its size. Cells are 3.1 cm wide, so radii run from about 1.6 to 5.3 mm.
    const float smallPore =
        (small.id & 0xFFu) < 45 ? pitProfile(small, 0.05f + 0.12f * idUnit(small.id, 8)) : 0.0f;
    const CellSample large = cells(s, t, 16, 16, 1.0f, seed + 8);
    // The same choice on 13.6 cm cells gives rarer pores of about 4 to 12 mm radius.
    const float largePore =
        (large.id & 0xFFu) < 45 ? pitProfile(large, 0.03f + 0.06f * idUnit(large.id, 8)) : 0.0f;
    // The larger value keeps overlapping pores from darkening the colour twice; the height below
    // uses them separately because their depths differ.
    const float pore = std::max(smallPore, largePore);

    const float stain = 0.7f * smoothstep(-0.1f, 0.7f, fbm(s, t, {3, 3, 5, 0.55f, seed + 9}));
    // 40 cells across and 3 down make narrow runs down the wall; the second factor limits them to
    // some areas.
    const float streak = smoothstep(0.15f, 0.75f, fbm(s, t, {40, 3, 3, 0.5f, seed + 10})) *
                         smoothstep(-0.1f, 0.5f, fbm(s, t, {4, 2, 2, 0.5f, seed + 11}));
    const float bloom = smoothstep(0.35f, 0.8f, fbm(s, t, {5, 5, 3, 0.5f, seed + 12}));

    const float cloud = fbm(s, t, {5, 5, 4, 0.6f, seed + 13});
    const float mottle = fbm(s, t, {24, 24, 3, 0.5f, seed + 14});
    float tone = 0.8f + 0.08f * macro + 0.06f * mid + 0.05f * cloud + 0.035f * fine + 0.035f * mottle +
                 boardTone + 0.02f * grain + 0.05f * bloom;
    tone *= 1.0f - 0.09f * streak;
    tone *= 1.0f - 0.22f * pore;
    tone *= 1.0f - 0.12f * fin - 0.12f * joint;
    // Stain takes 10 % from red but 14 % from blue, so stained areas turn warmer as well as
    // darker.
    out.red = tone * (1.0f - 0.1f * stain);
    out.green = tone * (1.0f - 0.115f * stain);
    out.blue = tone * (1.0f - 0.14f * stain) * (1.0f + 0.01f * mid);

    out.height = 0.0009f * mid + 0.00018f * fine + 0.00012f * grain + boardStep + 0.0004f * fin -
                 0.0003f * joint - kPoreDepthMetres * smallPore - kLargePoreDepthMetres * largePore;
    out.rough = saturate(0.9f + 0.06f * fine - 0.1f * stain + 0.1f * pore);
    return out;
  };
  SurfaceMaps maps = sampleSurface(width, height, kRepeatMetres, kRepeatMetres, kSupersample, recipe);
  // Occlusion depends on neighbouring heights, so it has to wait until the full relief has been
  // sampled.
  darkenByCavity(maps, cavityOcclusion(maps.relief, 3, 0.002f, 0.3f));
  return maps;
}

// Layers three scales: broad relief, cracked blocks about 31 cm across, and mineral grains that
// set most of the fine colour and gloss.
SurfaceMaps stoneSurface(int width, int height) {
  const std::uint32_t seed = seedFromText("stone");
  auto recipe = [&](float s, float t) {
    SurfaceSample out;
    const float big = fbm(s, t, {3, 3, 5, 0.55f, seed});
    const float crest = ridged(s, t, {5, 5, 6, 0.5f, seed + 1});
    const float fine = fbm(s, t, {160, 160, 2, 0.5f, seed + 2});
    const float tint = fbm(s, t, {4, 4, 3, 0.5f, seed + 3});

    // Granular rock: interlocking mineral grains about a centimetre across.
    // Warped, so the grains are irregular rather than a mosaic of straight-edged cells.
    const float grainWarpS = 0.4f * gradientNoise(s, t, 400, 400, seed + 10) / 200.0f;
    // Dividing by 200 turns 0.4 of a grain into repeat units, so it must follow the grain count
    // used below.
    const float grainWarpT = 0.4f * gradientNoise(s, t, 400, 400, seed + 11) / 200.0f;
    const CellSample grain = cells(s + grainWarpS, t + grainWarpT, 200, 200, 1.0f, seed + 4);
    // The thresholds split the grains into 20 % dark, 18 % pale, 8 % iron-stained and 9 % glassy;
    // the remaining 45 % keep the neutral defaults.
    const float kind = idUnit(grain.id, 0);
    float grainTone = 1.0f, warmth = 0.0f, glint = 0.0f;
    if (kind < 0.2f) {
      grainTone = 0.78f;  // dark mica and hornblende
      glint = 0.12f;
    } else if (kind < 0.38f) {
      grainTone = 1.1f;  // pale feldspar
    } else if (kind < 0.46f) {
      grainTone = 1.05f;  // iron-stained
      warmth = 0.08f;
    } else if (kind < 0.55f) {
      grainTone = 1.08f;  // glassy quartz
      glint = 0.2f;
    }
    // Each grain varies by up to 6 % either way, and the blend then keeps 70 % of the contrast: a
    // dark 0.78 ends near 0.85.
    grainTone = mix(1.0f, grainTone * (0.94f + 0.12f * idUnit(grain.id, 8)), 0.7f) + 0.06f * fine;
    const float boundary = 1.0f - smoothstep(0.0f, 0.14f, grain.second - grain.nearest);
    const float grainDome = saturate(1.0f - grain.nearest / 0.85f);

    const float rust = smoothstep(0.2f, 0.7f, tint);
    const float warpS = 0.35f * gradientNoise(s, t, 10, 10, seed + 5) / 7.0f;
    const float warpT = 0.35f * gradientNoise(s, t, 10, 10, seed + 6) / 7.0f;
    const CellSample block = cells(s + warpS, t + warpT, 7, 7, 0.9f, seed + 7);
    const float crackMask = smoothstep(0.05f, 0.45f, fbm(s, t, {3, 3, 3, 0.5f, seed + 9}));
    // The mask both fades and narrows a crack, so it thins out before it ends. With fine near its
    // lowest, -1, the width is still 0.01, which keeps the smoothstep edges in order.
    const float crack = crackMask * (1.0f - smoothstep(0.0f, 0.03f + 0.03f * crackMask + 0.02f * fine,
                                                       block.second - block.nearest));
    const float layer = fbm(s, t, {2, 9, 4, 0.5f, seed + 8});
    float tone = 0.74f * grainTone * (1.0f + 0.14f * big + 0.07f * layer + 0.04f * fine) *
                 (1.0f - 0.05f * boundary) * (1.0f - 0.35f * crack);
    // Warmth and rust raise red and lower blue, tinting the rock with little change in brightness.
    out.red = tone * (1.0f + warmth + 0.05f * rust);
    out.green = tone * (1.0f + 0.25f * warmth + 0.01f * rust);
    out.blue = tone * (1.0f - 0.5f * warmth - 0.05f * rust);
    out.height = 0.04f * big + 0.02f * crest + 0.006f * layer + 0.0003f * grainDome - 0.0002f * boundary +
                 0.0003f * fine - 0.005f * crack;
    out.rough = saturate(0.95f - glint + 0.04f * fine);
    return out;
  };
  SurfaceMaps maps = sampleSurface(width, height, kRepeatMetres, kRepeatMetres, 1, recipe);
  Plane occlusion = cavityOcclusion(maps.relief, 10, 0.006f, 0.6f);
  // The product keeps a texel dark if either pass finds it enclosed.
  multiplyInto(occlusion, cavityOcclusion(maps.relief, 2, 0.0008f, 0.15f));
  maps.ao = occlusion;
  // Colour gets its own milder pass, so the full strength of the ao map is not also painted into
  // it.
  darkenByCavity(maps, cavityOcclusion(maps.relief, 2, 0.0006f, 0.2f));
  return maps;
}

SurfaceMaps brickSurface(int width, int height) {
  const std::uint32_t seed = seedFromText("brick");
  // The face covers about one brick's front; drawn at 8× and averaged, since at 62 × 36 texels every
  // grain of sand would otherwise flicker between texels.
  constexpr float kFaceMetresX = 0.62f, kFaceMetresY = 0.36f;
  constexpr int kSupersample = 8;
  auto recipe = [&](float s, float t) {
    SurfaceSample out;
    const float flash = smoothstep(-0.2f, 0.6f, fbm(s, t, {2, 1, 3, 0.5f, seed}));
    const float mid = fbm(s, t, {6, 4, 4, 0.5f, seed + 1});
    const float fine = fbm(s, t, {40, 24, 2, 0.5f, seed + 2});
    // The counts follow the face's proportions, so cells come out nearly square: 0.62 m / 48 and
    // 0.36 m / 28 are both about 1.3 cm. The pit and crack grids below do the same.
    const CellSample sandGrain = cells(s, t, 48, 28, 1.0f, seed + 3);
    const float speck = (sandGrain.id & 0xFFu) < 70 ? pitProfile(sandGrain, 0.22f) : 0.0f;
    const CellSample pitCell = cells(s, t, 12, 7, 1.0f, seed + 4);
    // About 35 % of the cells hold a pit, with a radius of roughly 6 to 17 mm.
    const float pit =
        (pitCell.id & 0xFFu) < 90 ? pitProfile(pitCell, 0.12f + 0.2f * idUnit(pitCell.id, 8)) : 0.0f;
    const CellSample crackCell = cells(s, t, 5, 3, 1.0f, seed + 5);
    const float fissure = 1.0f - smoothstep(0.0f, 0.05f, crackCell.second - crackCell.nearest);
    // Limits the fissures to patches; without it the whole face would show a closed net of cell
    // borders.
    const float fissureMask = smoothstep(0.2f, 0.6f, fbm(s, t, {3, 2, 2, 0.5f, seed + 6}));

    float tone = 0.86f * (1.0f + 0.08f * mid + 0.05f * fine);
    tone *= 1.0f - 0.4f * pit - 0.3f * fissure * fissureMask;
    // Flash darkens blue most and red least, so flashed areas look redder; sand specks lighten all
    // three channels.
    out.red = tone * (1.0f - 0.14f * flash) * (1.0f + 0.1f * speck);
    out.green = tone * (1.0f - 0.2f * flash) * (1.0f + 0.12f * speck);
    out.blue = tone * (1.0f - 0.24f * flash) * (1.0f + 0.06f * speck);
    out.height =
        0.0015f * mid + 0.0006f * fine + 0.0004f * speck - 0.0025f * pit - 0.001f * fissure * fissureMask;
    out.rough = saturate(0.95f + 0.05f * fine - 0.05f * flash);
    return out;
  };
  SurfaceMaps maps = sampleSurface(width, height, kFaceMetresX, kFaceMetresY, kSupersample, recipe);
  // Occlusion goes into the ao map alone here; the colour already has its pits and fissures
  // darkened through tone.
  maps.ao = cavityOcclusion(maps.relief, 2, 0.0012f, 0.6f);
  return maps;
}

}  // namespace molvar::assetgen
