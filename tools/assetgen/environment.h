// The studio environment map for image-based lighting: an equirectangular Radiance RGBE image.
//
// Pixel (x, y) of a W × H map looks along azimuth φ = 2π (x + ½) / W − π and elevation
// θ = π/2 − π (y + ½) / H, i.e. the direction (cos θ cos φ, sin θ, cos θ sin φ) with y up: the top row
// is the zenith, the centre column looks along +x, a quarter to the right along +z.
#pragma once

#include <vector>

#include "asset_file.h"

namespace molvar::assetgen {

inline constexpr int kEnvironmentWidth = 1024;
inline constexpr int kEnvironmentHeight = 512;

struct RadianceImage {
  int width = 0, height = 0;
  std::vector<float> rgb;  // linear radiance, width × height × 3, rows from the top
};

RadianceImage studioEnvironment(int width, int height);

// A Radiance .hdr file: the standard header, then every scanline run-length encoded per channel.
Bytes encodeRadiance(const RadianceImage& image);

std::vector<AssetFile> generateEnvironment();

}  // namespace molvar::assetgen
