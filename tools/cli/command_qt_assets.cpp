// assets: the files that the program carries inside its executable.
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <string>

#include "command.h"
#include "main/assets/embedded_assets.h"

namespace molvar::cli {
namespace {

constexpr int kSizeColumn = 10;

int listAssets(Arguments args, std::ostream& out) {
  expectArgumentCount(args, 0, 0, "assets", "");
  const auto entries = embeddedAssets().entries();
  std::size_t pathWidth = 4, typeWidth = 10;
  for (const AssetEntry& entry : entries) {
    pathWidth = std::max(pathWidth, entry.path.size() + 1);
    typeWidth = std::max(typeWidth, entry.mediaType.size());
  }
  const auto row = [&](std::string_view path, std::string_view type, auto size, auto compressed) {
    out << std::left << std::setw(static_cast<int>(pathWidth) + 2) << path
        << std::setw(static_cast<int>(typeWidth) + 2) << type << std::right << std::setw(kSizeColumn) << size
        << std::setw(kSizeColumn + 2) << compressed << '\n';
  };
  row("PATH", "MEDIA TYPE", "SIZE", "COMPRESSED");
  std::size_t total = 0, totalCompressed = 0;
  for (const AssetEntry& entry : entries) {
    std::string requestPath(1, '/');
    requestPath.append(entry.path);
    row(requestPath, entry.mediaType, entry.size, entry.compressedSize);
    total += entry.size;
    totalCompressed += entry.compressedSize;
  }
  out << entries.size() << " files: " << total << " bytes, " << totalCompressed << " compressed\n";
  return 0;
}

const CommandRegistration assetsCommand{{
    "assets",
    "",
    "list the files embedded in the program: path, media type, size and compressed size in bytes",
    listAssets,
}};

}  // namespace
}  // namespace molvar::cli
