// Each group of generated assets, made again, gives exactly the committed bytes: the files under
// assets/ are what the code in tools/assetgen makes, not something edited by hand or left stale.
#include <gtest/gtest.h>

#include "assets.h"
#include "tools/assetgen/asset_reader.h"

namespace molvar {
namespace {

class RegeneratedGroup : public ::testing::TestWithParam<std::string> {};

TEST_P(RegeneratedGroup, MatchesTheCommittedFilesByteForByte) {
  for (const auto& group : assetgen::assetGroups()) {
    if (group.name != GetParam()) continue;
    const auto files = group.generate();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
      SCOPED_TRACE(file.path);
      const auto committed = testing::readAsset(file.path);
      ASSERT_TRUE(committed.has_value()) << "missing; run molvar-assetgen assets";
      EXPECT_EQ(committed->size(), file.bytes.size());
      EXPECT_TRUE(*committed == file.bytes)
          << "differs from the generator's output; run molvar-assetgen assets";
    }
    return;
  }
  FAIL() << "no group " << GetParam();
}

std::vector<std::string> groupNames() {
  std::vector<std::string> names;
  for (const auto& group : assetgen::assetGroups()) names.push_back(group.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Assets, RegeneratedGroup, ::testing::ValuesIn(groupNames()), [](const auto& info) {
  std::string name = info.param;
  for (char& c : name) c = (c == '/') ? '_' : c;
  return name;
});

TEST(RegeneratedGroup, GeneratingTwiceGivesTheSameBytes) {
  // The smallest texture set covers noise, sampling and the WebP encoder.
  for (const auto& group : assetgen::assetGroups()) {
    if (group.name != "textures/brick") continue;
    const auto first = group.generate(), second = group.generate();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
      EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path;
  }
}

}  // namespace
}  // namespace molvar
