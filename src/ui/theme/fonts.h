// The embedded font faces: one full-coverage file per family and weight, so that Turkish letters are drawn
// by the face itself and never by a system fallback.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/typography.h"

namespace molvar {
class AssetTable;
}

namespace molvar::theme {

struct FontFace {
  std::string_view path;  // request path in the asset table
  Family family;
  int weight;
};

// Every face the theme's type uses.
std::span<const FontFace> fontFaces();

struct FontRegistration {
  int registered = 0;
  std::vector<std::string> failed;  // paths that were missing, damaged or refused by the font database
  bool ok() const { return failed.empty(); }
};

// Adds each face to the application's font database. Safe to call again: a face already added stays
// added once. Needs a QGuiApplication. A face that fails leaves its text in the fallback family.
FontRegistration registerEmbeddedFonts(const AssetTable& assets);

}  // namespace molvar::theme
