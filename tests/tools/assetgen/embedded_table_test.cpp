// What ships: every file under assets/ (the generated ones and the installed fonts) is in the program's
// embedded table, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/embedded_assets.h"
#include "tools/assetgen/asset_reader.h"

namespace molvar {
namespace {

TEST(EmbeddedTable, HoldsEveryFileOfTheAssetsFolderByteForByte) {
  const std::filesystem::path root = testing::assetPath("");
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
    if (relative.find("/.") != std::string::npos || relative.starts_with(".")) continue;
    SCOPED_TRACE(relative);
    ++files;
    const AssetRead read = embeddedAssets().bytes("assets/" + relative);
    ASSERT_TRUE(read.ok()) << "not embedded; rebuild after adding files";
    EXPECT_TRUE(read.bytes == testing::readAsset(relative).value()) << "the build embedded a stale copy";
  }
  EXPECT_GE(files, 52);
}

}  // namespace
}  // namespace molvar
