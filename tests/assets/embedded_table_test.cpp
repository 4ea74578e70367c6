// The build's own tables against the folders they were made from: the test fixture folder (which holds the
// awkward cases: an empty file, a hidden file, a name with blanks and Turkish letters, incompressible bytes)
// and the program's assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "assets/asset_table.h"
#include "assets/embedded_assets.h"
#include "embed/asset_embedder.h"

namespace molvar {
std::span<const AssetEntry> fixtureAssetEntries();
std::span<const AssetEntry> fixtureAssetArrayEntries();

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return {text.begin(), text.end()};
}

bool hidden(const fs::path& relative) {
  for (const fs::path& part : relative) {
    if (utf8(part).starts_with('.')) return true;
  }
  return false;
}

// Every file that is not hidden is in the table under "assets/<relative path>" with its exact bytes,
// and the table holds nothing else.
void expectTableMirrorsFolder(const AssetTable& table, const fs::path& folder) {
  std::set<std::string> expected;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    const fs::path relative = fs::relative(item.path(), folder);
    if (hidden(relative)) continue;
    const std::string key = "assets/" + utf8(relative);
    expected.insert(key);
    SCOPED_TRACE(key);
    const AssetRead read = table.bytes(key);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, *readWholeFile(item.path()));
  }
  std::set<std::string> present;
  for (const AssetEntry& entry : table.entries()) present.emplace(entry.path);
  EXPECT_EQ(present, expected);
}

TEST(EmbeddedTable, FixtureFolderIsEmbeddedWhole) {
  const auto entries = fixtureAssetEntries();
  const AssetTable table(std::vector<AssetEntry>(entries.begin(), entries.end()));
  expectTableMirrorsFolder(table, MOLVAR_FIXTURE_ASSETS_DIR);
  EXPECT_EQ(table.find("assets/.hidden"), nullptr);
  EXPECT_NE(table.find("assets/sounds/\xC3\xA7"
                       "at\xC4\xB1 notu.txt"),
            nullptr);
  EXPECT_TRUE(table.bytes("assets/empty.bin").ok());
}

TEST(EmbeddedTable, FixtureFolderIsEmbeddedWholeAsByteArraysToo) {
  const auto entries = fixtureAssetArrayEntries();
  expectTableMirrorsFolder(AssetTable(std::vector<AssetEntry>(entries.begin(), entries.end())),
                           MOLVAR_FIXTURE_ASSETS_DIR);
}

TEST(EmbeddedTable, ProgramCarriesTheAssetsFolder) {
  expectTableMirrorsFolder(embeddedAssets(), MOLVAR_ASSETS_DIR);
}

}  // namespace
}  // namespace molvar
