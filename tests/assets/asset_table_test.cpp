/*
 * Checks an asset table from lookup to decoded bytes, using streams that the tests compress
 * themselves. The fixture turns content into an entry with a path, a compressed stream, the
 * original size and a checksum, and owns the storage behind it. Tests read by key, as an image, or
 * straight from one entry, and compare the result with the content they started from. The damage
 * tests alter copies of a valid entry and expect an error without bytes. The checksum function is
 * also tested by itself, because the entries' checksums come from that same function.
 */
#include "assets/asset_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include "assets/asset_image.h"
#include "embed/asset_embedder.h"

namespace molvar {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A small table of real Brotli streams, kept alive beside the entries that point into them.
class AssetTableTest : public ::testing::Test {
 protected:
  AssetEntry addEntry(std::string_view path, const std::vector<std::uint8_t>& content) {
    paths_.emplace_back(path);
    streams_.push_back(*compressBest(content, false));
    AssetEntry entry;
    entry.path = paths_.back();
    entry.compressed = streams_.back().data();
    entry.compressedSize = streams_.back().size();
    entry.size = content.size();
    entry.crc = crc32(content);
    return entry;
  }

  AssetTable tableOf(const std::vector<std::string>& paths) {
    std::vector<AssetEntry> entries;
    // The content spells out its own path, so a lookup that returned another entry's bytes would
    // fail the comparison.
    for (const std::string& path : paths) entries.push_back(addEntry(path, bytesOf("content of " + path)));
    return AssetTable(entries);
  }

  // Deques, because adding at the end leaves existing elements where they are. A growing vector
  // would move its strings, and the characters of a short string can move with it.
  std::deque<std::string> paths_;
  std::deque<std::vector<std::uint8_t>> streams_;
};

TEST_F(AssetTableTest, ReadsAFileByItsExactKeyOnly) {
  const AssetTable table = tableOf(
      {"assets/branding/icon.png", "assets/fonts/inter regular.woff2", "help/index.html", "assets/100%.txt"});
  struct Case {
    const char* name;
    const char* key;
    bool found;
  };
  const std::vector<Case> cases = {
      {"a key", "assets/branding/icon.png", true},
      {"a key with a blank", "assets/fonts/inter regular.woff2", true},
      {"a key with a percent sign", "assets/100%.txt", true},
      {"a leading slash is not part of any key", "/assets/branding/icon.png", false},
      {"a trailing slash", "assets/branding/icon.png/", false},
      {"percent escapes are just text", "assets/fonts/inter%20regular.woff2", false},
      {"keys are case-sensitive", "ASSETS/branding/icon.png", false},
      {"a folder is not answered with its index", "help", false},
      {"no extension is guessed", "help/index", false},
      {"parent folders are just text", "assets/fonts/../branding/icon.png", false},
      {"the empty key", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.find(c.key) != nullptr, c.found);
    const AssetRead read = table.bytes(c.key);
    if (c.found) {
      ASSERT_TRUE(read.ok());
      EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), std::string("content of ") + c.key);
    } else {
      EXPECT_EQ(read.error, AssetError::notFound);
      EXPECT_TRUE(read.bytes.empty());
    }
  }
}

TEST_F(AssetTableTest, ImageDecodesAPictureAndIsNullOtherwise) {
  // Unequal sides, so a swapped width and height would show.
  QImage picture(3, 2, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  std::vector<AssetEntry> entries = {
      addEntry("assets/red.png", {png.begin(), png.end()}),
      addEntry("assets/note.txt", bytesOf("not a picture")),
  };
  const AssetTable table(entries);
  const QImage read = image(table, "assets/red.png");
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.size(), QSize(3, 2));
  EXPECT_EQ(read.pixelColor(1, 1), QColor(Qt::red));
  // This key exists but its bytes are no picture, while the next one has no entry at all. Both end
  // in a null image.
  EXPECT_TRUE(image(table, "assets/note.txt").isNull());
  EXPECT_TRUE(image(table, "assets/missing.png").isNull());
}

TEST_F(AssetTableTest, ContentSurvivesCompressionWhateverItIs) {
  std::vector<std::uint8_t> incompressible(70000);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : incompressible) {
    // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same bytes in each run.
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  const std::vector<std::uint8_t> repetitive(1 << 20, 'a');
  struct Case {
    const char* name;
    std::vector<std::uint8_t> content;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {0}},
      {"text", bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>")},
      {"incompressible", incompressible},
      {"a megabyte of one letter", repetitive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssetRead read = decompressEntry(addEntry("file", c.content));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, c.content);
  }
  // Reads the stream added last, so the repetitive case must stay at the end of the list. Its
  // 1048576 bytes must shrink to fewer than 10485.
  EXPECT_LT(streams_.back().size(), repetitive.size() / 100);
}

TEST_F(AssetTableTest, DamagedEntriesAreReportedNotServed) {
  const std::vector<std::uint8_t> content = bytesOf(std::string(5000, 'x') + "the end of a longer text file");
  const AssetEntry good = addEntry("assets/text.txt", content);
  // Proves the undamaged entry readable first, so each failure below comes from its one change.
  ASSERT_TRUE(decompressEntry(good).ok());

  // The damaged streams are copies, because the cases share the good entry's stream by pointer.
  // Both vectors must outlive the loop that reads the cases.
  std::vector<std::uint8_t> flipped(good.compressed, good.compressed + good.compressedSize);
  flipped[flipped.size() / 2] ^= 0x5A;
  std::vector<std::uint8_t> trailing(good.compressed, good.compressed + good.compressedSize);
  trailing.push_back(0x00);

  struct Case {
    const char* name;
    AssetEntry entry;
  };
  std::vector<Case> cases;
  auto damaged = [&](const char* name, auto change) {
    AssetEntry entry = good;
    change(entry);
    cases.push_back({name, entry});
  };
  damaged("a flipped byte", [&](AssetEntry& e) { e.compressed = flipped.data(); });
  damaged("a truncated stream", [](AssetEntry& e) { e.compressedSize -= 1; });
  damaged("stray bytes after the stream", [&](AssetEntry& e) {
    e.compressed = trailing.data();
    e.compressedSize = trailing.size();
  });
  damaged("a size larger than the content", [](AssetEntry& e) { e.size += 1; });
  damaged("a size smaller than the content", [](AssetEntry& e) { e.size -= 1; });
  // Stream and size stay correct here, so only comparing the checksum can reveal the damage.
  damaged("a wrong checksum", [](AssetEntry& e) { e.crc ^= 1u; });
  damaged("no bytes at all", [](AssetEntry& e) {
    e.compressed = nullptr;
    e.compressedSize = 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssetRead read = decompressEntry(c.entry);
    EXPECT_EQ(read.error, AssetError::corrupt);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(read.path, "assets/text.txt");
  }
}

TEST(AssetChecksum, MatchesTheStandardCheckValue) {
  EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(bytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
  // For empty input the initial value and the final inversion of CRC-32 cancel out, leaving 0.
  EXPECT_EQ(crc32({}), 0u);
}

}  // namespace
}  // namespace molvar
