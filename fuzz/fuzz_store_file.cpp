// libFuzzer target: any bytes as the per-user store file.
//
// Whatever the damage, reading never crashes, and writing back what was read keeps every readable entry.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scene/storage/store_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const molvar::StoreContents read = molvar::parseStoreFile(bytes);
  const molvar::StoreContents again = molvar::parseStoreFile(molvar::storeFileText(read));
  if (again.damaged) std::abort();
  for (const molvar::StoreEntry& entry : read.entries) {
    if (!entry.text) continue;
    const molvar::StoreEntry* kept = again.find(entry.key);
    if (kept == nullptr || !kept->text) std::abort();
  }
  return 0;
}
