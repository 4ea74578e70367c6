/*
 * Checks how packed assets are found by request path, given a media type and unpacked. The fixture
 * compresses content with Brotli on the spot and records its size and CRC-32, so the tests work on
 * real streams instead of stored samples. Three tests build an AssetTable and query it: resolve()
 * gives the entry or null, read() gives the bytes and media type or an error. Two others pass
 * entries straight to decompressEntry(), first intact and then deliberately damaged, and the last
 * pins the checksum itself. Entries point into storage held by the fixture, so none may be used
 * after its test ends.
 */
#include "main/assets/asset_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "main/embed/asset_embedder.h"

namespace molvar {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A small table of real Brotli streams, kept alive beside the entries that point into them.
class AssetTableTest : public ::testing::Test {
 protected:
  AssetEntry addEntry(std::string_view path, const std::vector<std::uint8_t>& content) {
    paths_.emplace_back(path);
    // The stream is stored before the entry is filled, because the entry takes a bare pointer to
    // these bytes and the compressor's own result is gone after this line.
    streams_.push_back(*compressBest(content, false));
    AssetEntry entry;
    entry.path = paths_.back();
    entry.mediaType = mediaTypeForPath(path);
    entry.compressed = streams_.back().data();
    entry.compressedSize = streams_.back().size();
    // Size and checksum describe the content before compression; the damaged-entry test relies on
    // both being compared with what comes out of the stream.
    entry.size = content.size();
    entry.crc = crc32(content);
    return entry;
  }

  AssetTable tableOf(const std::vector<std::string>& paths) {
    std::vector<AssetEntry> entries;
    // Each file's content names its own path, so a test that reads the bytes back can tell which
    // file was served, not just that one was.
    for (const std::string& path : paths) entries.push_back(addEntry(path, bytesOf("content of " + path)));
    return AssetTable(entries);
  }

  // Deques, because adding at the end leaves earlier elements where they are. In a growing vector
  // the strings would move, and a short one keeps its characters inside the object, so views taken
  // by earlier entries would dangle.
  std::deque<std::string> paths_;
  std::deque<std::vector<std::uint8_t>> streams_;
};

TEST_F(AssetTableTest, RequestPathsResolveByTheServingRules) {
  const AssetTable table = tableOf({"assets/branding/icon.png", "assets/fonts/inter regular.woff2",
                                    "about.html", "help/index.html", "assets/100%.txt"});
  struct Case {
    const char* name;
    const char* request;
    std::optional<std::string> served;
  };
  // The cases pin the order of the steps. "/help/" loses one slash at each end and "help" is then
  // found as "help/index.html". "icon.png%2F" has no trailing slash when slashes are dropped, so
  // decoding leaves "icon.png/", which matches no key. A percent sign without two hex digits after
  // it stays as it is.
  const std::vector<Case> cases = {
      {"leading slash", "/assets/branding/icon.png", "assets/branding/icon.png"},
      {"no leading slash", "assets/branding/icon.png", "assets/branding/icon.png"},
      {"trailing slash", "/assets/branding/icon.png/", "assets/branding/icon.png"},
      {"escaped blank", "/assets/fonts/inter%20regular.woff2", "assets/fonts/inter regular.woff2"},
      {"plain blank", "/assets/fonts/inter regular.woff2", "assets/fonts/inter regular.woff2"},
      {"escaped letter", "/assets/branding/%69con.png", "assets/branding/icon.png"},
      {"escaped percent", "/assets/100%25.txt", "assets/100%.txt"},
      {"lone percent kept", "/assets/100%.txt", "assets/100%.txt"},
      {"html retry", "/about", "about.html"},
      {"exact html", "/about.html", "about.html"},
      {"index retry", "/help", "help/index.html"},
      {"index retry after trailing slash", "/help/", "help/index.html"},
      {"escaped slash is decoded after the trailing slash is dropped", "/assets/branding/icon.png%2F",
       std::nullopt},
      {"only one leading slash is dropped", "//assets/branding/icon.png", std::nullopt},
      {"keys are case-sensitive", "/ASSETS/branding/icon.png", std::nullopt},
      {"missing file is not served as the index", "/assets/missing.png", std::nullopt},
      {"root without an index document", "/", std::nullopt},
      {"empty path without an index document", "", std::nullopt},
      {"parent folders are just text", "/assets/fonts/../branding/icon.png", std::nullopt},
      {"embedded zero byte", "/assets/branding/icon.png%00", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssetEntry* entry = table.resolve(c.request);
    if (c.served) {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->path, *c.served);
      const AssetRead read = table.read(c.request);
      ASSERT_TRUE(read.ok());
      EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "content of " + *c.served);
    } else {
      // resolve() and read() must agree on a miss: a null entry from one is notFound from the
      // other, never corrupt.
      EXPECT_EQ(entry, nullptr);
      EXPECT_EQ(table.read(c.request).error, AssetError::notFound);
    }
  }
}

TEST_F(AssetTableTest, RootAndEmptyPathServeTheIndexDocumentWhenThereIsOne) {
  const AssetTable table = tableOf({"index.html", "assets/app.css"});
  // "/index" gets there by the ".html" retry, while "/" and "" name no file at all; the previous
  // test shows that these two find nothing when the table has no index document.
  for (const char* request : {"/", "", "/index", "/index.html"}) {
    SCOPED_TRACE(request);
    const AssetEntry* entry = table.resolve(request);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->path, "index.html");
  }
}

TEST_F(AssetTableTest, ReadGivesTheMediaTypeOfTheExtension) {
  struct Case {
    const char* path;
    const char* mediaType;
  };
  // "inter.WOFF2" shows that the extension is matched in any letter case, although the keys
  // themselves are case-sensitive. "assets/blob" has no extension and falls back to the general
  // binary type.
  const std::vector<Case> cases = {
      {"assets/branding/icon.png", "image/png"},
      {"assets/branding/logo.svg", "image/svg+xml"},
      {"assets/fonts/inter.WOFF2", "font/woff2"},
      {"assets/fonts/inter.woff", "font/woff"},
      {"assets/audio/glass-1.wav", "audio/wav"},
      {"assets/environments/studio.hdr", "image/vnd.radiance"},
      {"assets/materials/wood/albedo.webp", "image/webp"},
      {"index.html", "text/html; charset=utf-8"},
      {"assets/app.js", "text/javascript; charset=utf-8"},
      {"assets/blob", "application/octet-stream"},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.emplace_back(c.path);
  const AssetTable table = tableOf(paths);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const AssetRead read = table.read(std::string("/") + c.path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.mediaType, c.mediaType);
  }
}

TEST_F(AssetTableTest, ContentSurvivesCompressionWhateverItIs) {
  // Pseudo-random bytes from a linear congruential generator with a fixed seed, so each run
  // compresses the same data. The top byte of the state is used because the low bits of such a
  // generator repeat after short periods.
  std::vector<std::uint8_t> incompressible(70000);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : incompressible) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  const std::vector<std::uint8_t> repetitive(1 << 20, 'a');
  struct Case {
    const char* name;
    std::vector<std::uint8_t> content;
  };
  // Empty content still makes a stream of at least one byte, unlike the "no bytes at all" entry of
  // the next test, which has no stream and is corrupt.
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
  // Looks at the stream added last, so the repetitive case has to stay at the end of the list. Its
  // 1,048,576 bytes must shrink below 10,485.
  EXPECT_LT(streams_.back().size(), repetitive.size() / 100);
}

TEST_F(AssetTableTest, DamagedEntriesAreReportedNotServed) {
  const std::vector<std::uint8_t> content = bytesOf(std::string(5000, 'x') + "the end of a longer text file");
  const AssetEntry good = addEntry("assets/text.txt", content);
  ASSERT_TRUE(decompressEntry(good).ok());

  // Both altered copies are declared outside the cases because the entries hold bare pointers into
  // them until the loop has run. The extra byte is appended before data() is taken, since growing
  // the vector may move its buffer.
  std::vector<std::uint8_t> flipped(good.compressed, good.compressed + good.compressedSize);
  flipped[flipped.size() / 2] ^= 0x5A;
  std::vector<std::uint8_t> trailing(good.compressed, good.compressed + good.compressedSize);
  trailing.push_back(0x00);

  struct Case {
    const char* name;
    AssetEntry entry;
  };
  std::vector<Case> cases;
  // Starts each case from the intact entry, so a failure comes from that case's change alone.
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
  damaged("a wrong checksum", [](AssetEntry& e) { e.crc ^= 1u; });
  damaged("no bytes at all", [](AssetEntry& e) {
    e.compressed = nullptr;
    e.compressedSize = 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssetRead read = decompressEntry(c.entry);
    EXPECT_EQ(read.error, AssetError::corrupt);
    // No partly unpacked content may come out with the error, but the path must, so that a message
    // can name the file.
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(read.path, "assets/text.txt");
  }
}

TEST(AssetChecksum, MatchesTheStandardCheckValue) {
  // The published check value of the common CRC-32, as used by zip and PNG. For empty input the
  // initial and final inversions cancel out, which gives 0.
  EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(bytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
  EXPECT_EQ(crc32({}), 0u);
}

}  // namespace
}  // namespace molvar
