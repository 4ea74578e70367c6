// One recipe per textured material. Each returns the full-size maps of one repeat; the texture table
// (textures.h) decides which of them become files.
#pragma once

#include "surface.h"

namespace molvar::assetgen {

// Texture coordinates run at 0.46 units per metre, so one repeat covers this much of a piece.
inline constexpr float kRepeatMetres = 1.0f / 0.46f;

SurfaceMaps concreteSurface(int width, int height);
SurfaceMaps brickSurface(int width, int height);
SurfaceMaps stoneSurface(int width, int height);
SurfaceMaps woodSurface(int width, int height);
SurfaceMaps metalSurface(int width, int height);
SurfaceMaps ceramicSurface(int width, int height);

}  // namespace molvar::assetgen
