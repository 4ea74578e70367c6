// Radiance RGBE (.hdr) images: the reader of the studio environment map, and the writer our tests and
// generators use to make one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace molvar {

// Linear RGB floats, rows from the top.
struct HdrImage {
  int width = 0;
  int height = 0;
  std::vector<float> pixels;  // 3 per pixel
};

struct HdrReadResult {
  std::optional<HdrImage> image;
  std::string reason;  // why it was refused, when image is absent
};

// Reads the "-Y H +X W" orientation with flat or run-length encoded scanlines.
HdrReadResult readRgbe(std::span<const std::uint8_t> bytes);

// Writes run-length encoded scanlines (flat ones for widths the encoding cannot hold).
std::vector<std::uint8_t> writeRgbe(const HdrImage& image);

}  // namespace molvar
