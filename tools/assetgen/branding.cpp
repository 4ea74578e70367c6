/*
 * Draws the mark from one list of polygons, both as SVG text and as pixels, and packs the pixels
 * into PNG files. For the raster icon, iconPng() averages many calls of iconSample(), which tests
 * a point against the rounded tile and then against each polygon, and hands the result to
 * encodePng(). The SVG functions write the same coordinates out as elements. Geometry is in
 * view-box units with y pointing down, so a change to the tile or mark constants reaches both
 * forms.
 */
#include "branding.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace molvar::assetgen {
namespace {

constexpr double kViewBox = 64;
constexpr int kSamplesPerAxis = 4;  // 16 coverage samples per icon pixel

struct Point {
  double x, y;
};

struct Shape {
  std::vector<Point> outline;
  const char* colour;  // "#rrggbb"
};

// The cube seen corner-on: its top, left and right faces, with the right face cracked and its lower
// shard knocked outwards. Accent "#f18a51" on top, deeper shades of it on the sides.
const std::vector<Shape>& markShapes() {
  static const std::vector<Shape> shapes = {
      {{{32, 7}, {53, 19}, {32, 31}, {11, 19}}, "#f18a51"},
      {{{9.5, 22.5}, {30.5, 34.5}, {30.5, 58}, {9.5, 46}}, "#d16b38"},
      {{{33.5, 34.5}, {54.5, 22.5}, {54.5, 33}, {46, 37.5}, {41.5, 44}, {33.5, 46.5}}, "#b0582c"},
      {{{36.5, 51.5}, {44.5, 48.5}, {49, 42}, {57.5, 37.5}, {57.5, 48.5}, {36.5, 60.5}}, "#b0582c"},
  };
  return shapes;
}

constexpr std::array<std::uint8_t, 4> kTileColour = {0x20, 0x20, 0x1d, 0xff};
constexpr std::array<std::uint8_t, 4> kTileEdge = {0x37, 0x35, 0x2e, 0xff};
constexpr double kTileRadius = 12;      // in view-box units
constexpr double kTileEdgeWidth = 0.8;  // in view-box units
constexpr double kMarkScale = 0.8;      // the mark's share of the tile
constexpr double kMarkDrop = 0.5;       // in mark units: the mark is lifted by this much on the tile

// Each %02x reads at most two hex digits, so a value fits a byte: "#f18a51" gives 241, 138, 81.
// Fewer than three values read is an error.
std::array<std::uint8_t, 3> parseColour(const char* hex) {
  unsigned r = 0, g = 0, b = 0;
  if (std::sscanf(hex, "#%02x%02x%02x", &r, &g, &b) != 3) throw std::invalid_argument("bad colour");
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Even-odd test: each edge that crosses the point's height to the right of it flips the answer.
// Starting j at the last vertex closes the outline.
bool inside(const std::vector<Point>& polygon, Point p) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    // The first comparison is false for a horizontal edge, so the division by b.y - a.y is not
    // reached with zero. It also counts a vertex shared by two edges only once.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Distance outside a rounded square covering the view box (negative inside).
double tileDistance(Point p) {
  const double half = kViewBox / 2;
  // Measured from the inner square whose corners are the centres of the rounding, 20 units from
  // the middle. At the corner (0, 0) both are 12, so the distance is about 16.97 - 12 = 4.97 and
  // the point is outside; at the centre it is -32.
  const double qx = std::fabs(p.x - half) - (half - kTileRadius),
               qy = std::fabs(p.y - half) - (half - kTileRadius);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - kTileRadius;
}

// The colour at one sample point of the icon, in view-box units; alpha 0 outside the tile.
std::array<double, 4> iconSample(Point p) {
  const double d = tileDistance(p);
  if (d > 0) return {0, 0, 0, 0};
  const auto& tile = d > -kTileEdgeWidth ? kTileEdge : kTileColour;
  std::array<double, 4> colour = {double(tile[0]), double(tile[1]), double(tile[2]), 255};
  // Maps the tile point back into the mark's own coordinates. The tile centre (32, 32) reads the
  // mark at (32, 32.5), so the mark appears 0.4 units higher on the tile.
  const Point mark = {(p.x - kViewBox / 2) / kMarkScale + kViewBox / 2,
                      (p.y - kViewBox / 2) / kMarkScale + kViewBox / 2 + kMarkDrop};
  // There is no early exit: a later shape covers an earlier one, the same order in which SVG
  // paints.
  for (const Shape& shape : markShapes()) {
    if (inside(shape.outline, mark)) {
      const auto c = parseColour(shape.colour);
      colour = {double(c[0]), double(c[1]), double(c[2]), 255};
    }
  }
  return colour;
}

void putBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// The length counts the data alone, but the checksum covers the type and the data, which is why
// the two are joined first. The array of five holds four letters and a terminator that is not
// written.
void putChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed;
  for (int i = 0; i < 4; ++i) typed.push_back(static_cast<std::uint8_t>(type[i]));
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putBigEndian(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

std::string formatNumber(double v) {
  // %g drops trailing zeros, so 32 is written as "32" and 9.5 as "9.5".
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string polygonElement(const Shape& shape) {
  std::string element = "  <polygon stroke=\"none\" fill=\"";
  element += shape.colour;
  element += "\" points=\"";
  for (std::size_t i = 0; i < shape.outline.size(); ++i) {
    if (i > 0) element += ' ';
    element += formatNumber(shape.outline[i].x) + "," + formatNumber(shape.outline[i].y);
  }
  element += "\"/>\n";
  return element;
}

std::string hexColour(const std::array<std::uint8_t, 4>& rgba) {
  // Room for '#', six digits and the terminator; alpha is left out.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgba[0], rgba[1], rgba[2]);
  return text;
}

}  // namespace

std::string logoSvg() {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\" width=\"64\" height=\"64\">\n"
      "  <title>Molvar</title>\n";
  for (const Shape& shape : markShapes()) svg += polygonElement(shape);
  svg += "</svg>\n";
  return svg;
}

// The tile's rim is the band within kTileEdgeWidth of its outline; the mark is scaled about the centre
// and sits half a unit low, as iconSample() draws them.
std::string iconSvg() {
  const double half = kViewBox / 2;
  // SVG centres a stroke on its path. Moving the rectangle in by 0.4 makes the 0.8 wide stroke
  // cover 0 to 0.8, the same band that iconSample() colours, and the corner radius shrinks to 11.6
  // to match.
  const double inset = kTileEdgeWidth / 2;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\" width=\"64\" height=\"64\">\n"
      "  <title>Molvar</title>\n";
  svg += "  <rect x=\"" + formatNumber(inset) + "\" y=\"" + formatNumber(inset) + "\" width=\"" +
         formatNumber(kViewBox - kTileEdgeWidth) + "\" height=\"" + formatNumber(kViewBox - kTileEdgeWidth) +
         "\" rx=\"" + formatNumber(kTileRadius - inset) + "\" fill=\"" + hexColour(kTileColour) +
         "\" stroke=\"" + hexColour(kTileEdge) + "\" stroke-width=\"" + formatNumber(kTileEdgeWidth) +
         "\"/>\n";
  // The inverse of the mapping in iconSample(), read from right to left: the mark's (32, 32.5)
  // goes to the origin, is scaled, and lands on the tile centre. Change both together.
  svg += "  <g transform=\"translate(" + formatNumber(half) + " " + formatNumber(half) + ") scale(" +
         formatNumber(kMarkScale) + ") translate(" + formatNumber(-half) + " " +
         formatNumber(-half - kMarkDrop) + ")\">\n";
  for (const Shape& shape : markShapes()) svg += "  " + polygonElement(shape);
  svg += "  </g>\n</svg>\n";
  return svg;
}

Bytes iconPng(int size) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  const double unit = kViewBox / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::array<double, 4> sum{};
      for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
        for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
          // Samples sit at the centres of a 4 × 4 grid within the pixel. At size 256 a pixel is
          // 0.25 units wide, so the first sample is at 0.03125.
          const Point p = {(x + (sx + 0.5) / kSamplesPerAxis) * unit,
                           (y + (sy + 0.5) / kSamplesPerAxis) * unit};
          const auto c = iconSample(p);
          // Premultiplied, so the antialiased rim of the tile does not darken towards black.
          for (int k = 0; k < 3; ++k) sum[k] += c[k] * c[3] / 255;
          sum[3] += c[3];
        }
      }
      std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      const double alpha = sum[3] / (kSamplesPerAxis * kSamplesPerAxis);
      for (int k = 0; k < 3; ++k) {
        // Dividing by the summed alpha undoes the premultiplication. With 4 of 16 samples on the
        // tile, alpha becomes 64 while the colour keeps its full strength. A pixel with no
        // coverage would divide by zero, so it is set to 0.
        pixel[k] =
            alpha > 0 ? static_cast<std::uint8_t>(std::lround(std::min(255.0, sum[k] / sum[3] * 255))) : 0;
      }
      pixel[3] = static_cast<std::uint8_t>(std::lround(alpha));
    }
  }
  return encodePng(rgba, size, size);
}

Bytes encodePng(const std::vector<std::uint8_t>& rgba, int width, int height) {
  Bytes raw;
  // One extra byte per row holds the filter type: a row 256 pixels wide takes 1025 bytes.
  raw.reserve(static_cast<std::size_t>(width * 4 + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no row filter
    const auto* row = &rgba[static_cast<std::size_t>(y) * width * 4];
    raw.insert(raw.end(), row, row + static_cast<std::size_t>(width) * 4);
  }
  // The worst-case size for this input. compress2() replaces it with the size really used, and the
  // buffer is then cut to that; without the cut, unused bytes would end up in the IDAT chunk.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    throw std::runtime_error("zlib: compression failed");
  }
  packed.resize(packedSize);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter set, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", {});
  return png;
}

std::vector<AssetFile> generateBranding() {
  const std::string svg = logoSvg();
  return {{"branding/icon.png", iconPng(kIconSize)}, {"branding/logo.svg", Bytes(svg.begin(), svg.end())}};
}

std::vector<AssetFile> desktopIcons(const std::string& name) {
  std::vector<AssetFile> icons;
  // Each size is sampled afresh from the polygons, not scaled down from a larger picture.
  for (const int size : kDesktopIconSizes) {
    const std::string side = std::to_string(size);
    icons.push_back({"hicolor/" + side + "x" + side + "/apps/" + name + ".png", iconPng(size)});
  }
  // Uses iconSvg(), not logoSvg(), so the scalable icon has the same tile as the PNGs beside it.
  const std::string svg = iconSvg();
  icons.push_back({"hicolor/scalable/apps/" + name + ".svg", Bytes(svg.begin(), svg.end())});
  return icons;
}

}  // namespace molvar::assetgen
