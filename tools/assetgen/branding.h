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

// The application icon as an SVG document with a 64 × 64 view box: the same tile and mark as iconPng().
std::string iconSvg();

// RGBA pixels as a PNG file (8 bits per channel, zlib at its best compression).
Bytes encodePng(const std::vector<std::uint8_t>& rgba, int width, int height);

std::vector<AssetFile> generateBranding();

// The application icon at the sizes a desktop's icon theme looks for, as
// "hicolor/SIZExSIZE/apps/<name>.png", and drawn to scale as "hicolor/scalable/apps/<name>.svg"; installed
// beside the program, not embedded in it. The small sizes serve menus and title bars.
inline constexpr int kDesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
std::vector<AssetFile> desktopIcons(const std::string& name);

}  // namespace molvar::assetgen
