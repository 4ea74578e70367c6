// Reading the committed files under assets/ in tests.
#pragma once

#include <optional>
#include <string>

#include "asset_file.h"

namespace molvar::testing {

std::string assetPath(const std::string& relative);

// The file's bytes, or nothing when it does not exist or cannot be read.
std::optional<assetgen::Bytes> readAsset(const std::string& relative);

}  // namespace molvar::testing
