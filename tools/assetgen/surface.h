// The maps of one material before encoding: colour, relief and the PBR data channels, all made from
// one height field so that the normal map and the colour agree about every pore and groove.
#pragma once

#include <string>
#include <vector>

#include "asset_file.h"
#include "plane.h"

namespace molvar::assetgen {

// What a material's recipe returns for one point of its repeat.
struct SurfaceSample {
  float red = 1, green = 1, blue = 1;  // base colour, sRGB-encoded 0..1; the material tint multiplies it
  float height = 0;                    // relief in metres, up out of the surface
  float rough = 1;                     // multiplier of the material's roughness
  float metal = 1;                     // multiplier of the material's metalness
  float ao = 1;                        // indirect-light occlusion baked from the recipe itself
};

struct SurfaceMaps {
  int width = 0, height = 0;
  float texelMetresX = 0, texelMetresY = 0;  // physical size of one texel, for the normal's slopes
  Plane red, green, blue, relief, rough, metal, ao;

  SurfaceMaps(int w, int h, float repeatMetresX, float repeatMetresY);
  void set(int x, int y, const SurfaceSample& sample);
};

// Samples `recipe(s, t)` at `supersample`² points per texel, s and t in [0, 1) across one repeat.
template <typename Recipe>
SurfaceMaps sampleSurface(int width, int height, float repeatMetresX, float repeatMetresY, int supersample,
                          Recipe recipe);

// The darkening of pores and crevices: how far the height sits below its blurred surroundings.
// Returns 1 on flat ground, less in hollows; `depthMetres` is the hollow that reaches `strength`.
Plane cavityOcclusion(const Plane& relief, int radius, float depthMetres, float strength);

// Tangent-space normals from the relief: +x along increasing columns, +y towards the top row
// (OpenGL's green-up convention), +z out of the surface; `relief` scales the heights first.
struct NormalMap {
  Plane x, y, z;
};
NormalMap normalsFromRelief(const SurfaceMaps& maps, float reliefScale = 1);

// Encoders for the map kinds; each returns the lossy WebP file.
Bytes encodeColorMap(const SurfaceMaps& maps);
Bytes encodeNormalMap(const NormalMap& normals);
// A data map stored grey, so every channel carries it and the red, green or blue reader all find it.
Bytes encodeDataMap(const Plane& values);

}  // namespace molvar::assetgen

#include "surface_inl.h"
