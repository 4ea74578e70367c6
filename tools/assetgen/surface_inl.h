// Template part of surface.h.
#pragma once

namespace molvar::assetgen {

// Runs the recipe on a grid supersample times finer each way, then downsamples each plane to the
// requested size. Points sit at texel centres, so four columns sample s at 0.125, 0.375, 0.625 and
// 0.875, and the edge where the repeat joins is not sampled twice.
template <typename Recipe>
SurfaceMaps sampleSurface(int width, int height, float repeatMetresX, float repeatMetresY, int supersample,
                          Recipe recipe) {
  const int fineWidth = width * supersample, fineHeight = height * supersample;
  SurfaceMaps fine(fineWidth, fineHeight, repeatMetresX, repeatMetresY);
  for (int y = 0; y < fineHeight; ++y) {
    const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(fineHeight);
    for (int x = 0; x < fineWidth; ++x) {
      const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(fineWidth);
      fine.set(x, y, recipe(s, t));
    }
  }
  if (supersample == 1) return fine;
  // Built from the final size, so texelMetresX and texelMetresY describe the output texels whose
  // slopes normalsFromRelief measures.
  SurfaceMaps maps(width, height, repeatMetresX, repeatMetresY);
  maps.red = downsample(fine.red, supersample);
  maps.green = downsample(fine.green, supersample);
  maps.blue = downsample(fine.blue, supersample);
  maps.relief = downsample(fine.relief, supersample);
  maps.rough = downsample(fine.rough, supersample);
  maps.metal = downsample(fine.metal, supersample);
  maps.ao = downsample(fine.ao, supersample);
  return maps;
}

}  // namespace molvar::assetgen
