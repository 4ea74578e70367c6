// libFuzzer target: any bytes as the text of a scene file.
//
// Beyond "never crash, never hang", a document that is accepted must survive its own scene file: written
// and read again, it gives the same document, and its file name is well-formed and within its limit.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scene/scene_json.h"
#include "scene/storage/scene_file.h"
#include "scene/storage/unicode_text.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > molvar::kMaxSceneFileBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto document = molvar::sceneFromText(text);
  if (!document) {
    check(!document.reason().empty());
    return 0;
  }
  const auto again = molvar::sceneFromText(molvar::sceneFileText(*document));
  check(again.ok());
  check(*again == *document);

  const std::string stem = molvar::sceneFileName(document->name);
  const auto units = molvar::utf16Length(stem);
  check(units && *units > 0 && *units <= molvar::kMaxFileStemUnits + 1);
  return 0;
}
