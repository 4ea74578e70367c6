// Molvar's mark: a cube breaking apart, drawn in the theme's accent colour. One polygon list makes both
// the vector logo and the raster application icon, so the two always agree.
#pragma once

#include <string>
#include <vector>

#include "asset_file.h"

namespace molvar::assetgen {

inline constexpr int kIconSize = 256;

// The logo: an SVG document with a 64 × 64 view box and a transparent background.
std::string logoSvg();

// The application icon: the mark on a dark rounded tile, RGBA, `size` × `size` pixels, as PNG.
Bytes iconPng(int size);

// RGBA pixels as a PNG file (8 bits per channel, zlib at its best compression).
Bytes encodePng(const std::vector<std::uint8_t>& rgba, int width, int height);

std::vector<AssetFile> generateBranding();

}  // namespace molvar::assetgen
