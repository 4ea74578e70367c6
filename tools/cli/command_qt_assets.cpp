// assets: the files that the program carries inside its executable.
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <string>

#include "assets/embedded_assets.h"
#include "command.h"

namespace molvar::cli {
namespace {

constexpr int kSizeColumn = 10;

// Goes over the entries twice: once to find the widest key, then to print the rows and add up the
// totals.
int listAssets(const CommandLine&, std::ostream& out) {
  const auto entries = embeddedAssets().entries();
  // Starts at the length of the heading KEY, so the column holds the heading even with no entries.
  std::size_t keyWidth = 3;
  for (const AssetEntry& entry : entries) keyWidth = std::max(keyWidth, entry.path.size());
  // The parameters are auto so that one lambda prints both the text headings and the numeric rows.
  // setw lasts for one field only, hence one before each.
  const auto row = [&](std::string_view key, auto size, auto compressed) {
    out << std::left << std::setw(static_cast<int>(keyWidth) + 2) << key << std::right
        << std::setw(kSizeColumn) << size << std::setw(kSizeColumn + 2) << compressed << '\n';
  };
  row("KEY", "SIZE", "COMPRESSED");
  std::size_t total = 0, totalCompressed = 0;
  for (const AssetEntry& entry : entries) {
    row(entry.path, entry.size, entry.compressedSize);
    total += entry.size;
    totalCompressed += entry.compressedSize;
  }
  out << entries.size() << " files: " << total << " bytes, " << totalCompressed << " compressed\n";
  return 0;
}

const CommandRegistration assetsCommand{{
    "assets",
    "",
    "list the files embedded in the program: key, size and compressed size in bytes",
    {},
    listAssets,
}};

}  // namespace
}  // namespace molvar::cli
