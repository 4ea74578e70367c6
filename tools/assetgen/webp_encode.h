// Lossy WebP encoding with fixed settings. libwebp is deterministic for a fixed input and fixed
// settings when it runs on one thread, which is what the byte-for-byte rebuild relies on.
#pragma once

#include <cstdint>
#include <vector>

#include "asset_file.h"

namespace molvar::assetgen {

struct WebpSettings {
  float quality = 85;    // libwebp's 0..100
  bool sharpYuv = true;  // a slower, more faithful RGB → YUV step; keeps normals and thin lines true
};

// `rgb` holds width × height × 3 bytes, rows top to bottom. Throws std::runtime_error if libwebp fails.
Bytes encodeWebp(const std::vector<std::uint8_t>& rgb, int width, int height, const WebpSettings& settings);

}  // namespace molvar::assetgen
