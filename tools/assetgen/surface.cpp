/*
 * Turns a material's samples into images. Each sample is spread by set over float planes of equal
 * size, normals and cavity darkening are derived from the relief plane, and the encoders
 * interleave the planes as 8-bit RGB for encodeWebp. Neighbour lookups wrap round the edges, so
 * the derived maps tile as the surface repeats.
 */
#include "surface.h"

#include <algorithm>
#include <cmath>

#include "webp_encode.h"

namespace molvar::assetgen {
namespace {

// Colour maps carry the visible detail; normals need the most fidelity, since lossy chroma error tilts
// them; the data maps are smooth multipliers and compress hardest.
constexpr float kColorQuality = 86;
constexpr float kNormalQuality = 90;
constexpr float kDataQuality = 80;

// Clamps first because the cast would wrap a value beyond 255; 0.5 becomes 127.5 and rounds up to
// 128.
std::uint8_t toByte(float value) {
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

}  // namespace

// A texel's size is the repeat divided by the texel count, so neither count may be zero: 2 m over
// 1024 texels gives about 1.95 mm.
SurfaceMaps::SurfaceMaps(int w, int h, float repeatMetresX, float repeatMetresY)
    : width(w),
      height(h),
      texelMetresX(repeatMetresX / static_cast<float>(w)),
      texelMetresY(repeatMetresY / static_cast<float>(h)),
      red(w, h),
      green(w, h),
      blue(w, h),
      relief(w, h),
      rough(w, h),
      metal(w, h),
      ao(w, h) {}

void SurfaceMaps::set(int x, int y, const SurfaceSample& sample) {
  red.at(x, y) = sample.red;
  green.at(x, y) = sample.green;
  blue.at(x, y) = sample.blue;
  relief.at(x, y) = sample.height;
  rough.at(x, y) = sample.rough;
  metal.at(x, y) = sample.metal;
  ao.at(x, y) = sample.ao;
}

Plane cavityOcclusion(const Plane& relief, int radius, float depthMetres, float strength) {
  const Plane surroundings = blurWrapped(relief, radius);
  Plane occlusion(relief.width, relief.height);
  for (std::size_t i = 0; i < relief.values.size(); ++i) {
    // Points above their surroundings clamp to zero and stay at 1. With depthMetres 0.002 and
    // strength 0.6, a point 0.001 m below the blur has hollow 0.5 and occlusion 0.7; from 0.002 m
    // down it stays at 0.4.
    const float hollow = std::max(0.0f, surroundings.values[i] - relief.values[i]) / depthMetres;
    occlusion.values[i] = 1.0f - strength * std::min(1.0f, hollow);
  }
  return occlusion;
}

NormalMap normalsFromRelief(const SurfaceMaps& maps, float reliefScale) {
  NormalMap normals{Plane(maps.width, maps.height), Plane(maps.width, maps.height),
                    Plane(maps.width, maps.height)};
  const Plane& h = maps.relief;
  for (int y = 0; y < maps.height; ++y) {
    for (int x = 0; x < maps.width; ++x) {
      // The two neighbours lie two texels apart, hence the factor 2. With 1 mm texels and a 2 mm
      // rise between them the slope is 1, so x is -0.707 and z 0.707: the normal leans away from
      // the rise.
      const float slopeX =
          reliefScale * (h.wrapped(x + 1, y) - h.wrapped(x - 1, y)) / (2 * maps.texelMetresX);
      // Rows run downwards while the normal's +y points up the image.
      const float slopeUp =
          reliefScale * (h.wrapped(x, y - 1) - h.wrapped(x, y + 1)) / (2 * maps.texelMetresY);
      const float length = std::sqrt(slopeX * slopeX + slopeUp * slopeUp + 1.0f);
      normals.x.at(x, y) = -slopeX / length;
      normals.y.at(x, y) = -slopeUp / length;
      normals.z.at(x, y) = 1.0f / length;
    }
  }
  return normals;
}

Bytes encodeColorMap(const SurfaceMaps& maps) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(maps.red.values.size() * 3);
  for (std::size_t i = 0; i < maps.red.values.size(); ++i) {
    rgb.push_back(toByte(maps.red.values[i]));
    rgb.push_back(toByte(maps.green.values[i]));
    rgb.push_back(toByte(maps.blue.values[i]));
  }
  return encodeWebp(rgb, maps.width, maps.height, {kColorQuality, true});
}

Bytes encodeNormalMap(const NormalMap& normals) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(normals.x.values.size() * 3);
  for (std::size_t i = 0; i < normals.x.values.size(); ++i) {
    // Components run from -1 to 1 and must be shifted into 0..1 before toByte clamps them; a flat
    // texel (0, 0, 1) is stored as 128, 128, 255.
    rgb.push_back(toByte(normals.x.values[i] * 0.5f + 0.5f));
    rgb.push_back(toByte(normals.y.values[i] * 0.5f + 0.5f));
    rgb.push_back(toByte(normals.z.values[i] * 0.5f + 0.5f));
  }
  return encodeWebp(rgb, normals.x.width, normals.x.height, {kNormalQuality, true});
}

Bytes encodeDataMap(const Plane& values) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(values.values.size() * 3);
  for (const float v : values.values) {
    const std::uint8_t byte = toByte(v);
    rgb.insert(rgb.end(), {byte, byte, byte});
  }
  return encodeWebp(rgb, values.width, values.height, {kDataQuality, false});
}

}  // namespace molvar::assetgen
