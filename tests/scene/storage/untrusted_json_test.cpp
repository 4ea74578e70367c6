// Every path that reads JSON from outside the program refuses a text with a NUL byte or trailing bytes,
// however sound the text before them.
#include <fstream>

#include <gtest/gtest.h>

#include "sample_documents.h"
#include "scene/storage/json_input.h"
#include "scene/storage/local_storage.h"
#include "scene/storage/scene_file.h"
#include "tampered_json.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;
using testing::smallScene;

// One reader of untrusted JSON: the sound text it is given and whether it took a tampered copy of it.
struct ReadingPath {
  const char* name;
  std::string sound;
  std::function<bool(const std::string& text)> accepts;
};

class UntrustedJsonTest : public ::testing::Test {
 protected:
  LocalStorage storage() const { return LocalStorage(KeyValueStore(folder_.path())); }
  // Sets the raw stored text of a key, as a damaged disk or another program might have left it.
  void storeRaw(std::string_view key, const std::string& text) const {
    ASSERT_TRUE(KeyValueStore(folder_.path()).write(std::string(storageKeyPrefix) + std::string(key), text));
  }

  std::vector<ReadingPath> paths() const {
    const std::string scene = *exportSceneText(smallScene());
    const std::string compactScene = toJson(smallScene()).dump();
    StoreContents store;
    store.put("molvar.v1.draft", compactScene);
    return {
        {"the JSON reader", "[1, 2]", [](const std::string& text) { return parseUntrustedJson(text).ok(); }},
        {"a scene file's text", scene,
         [](const std::string& text) {
           const auto read = sceneFromText(text);
           EXPECT_TRUE(read || read.reason() == reasons::kNotJson) << read.reason();
           return read.ok();
         }},
        {"an imported file", scene,
         [this](const std::string& text) {
           const fs::path file = folder_.path() / "import.molvar.json";
           std::ofstream(file, std::ios::binary) << text;
           return importSceneFile(file).ok();
         }},
        {"the store file", storeFileText(store),
         [](const std::string& text) { return !parseStoreFile(text).damaged; }},
        {"the stored draft", compactScene,
         [this](const std::string& text) {
           storeRaw(kDraftKey, text);
           return storage().loadDraft().has_value();
         }},
        {"the stored saves", "[" + compactScene + "]",
         [this](const std::string& text) {
           storeRaw(kScenesKey, text);
           // A damaged list keeps its whole saves and carries what follows them as one text element, so
           // nothing in it is lost; it reads as sound only when nothing had to be carried that way.
           const auto saved = storage().storeSavedScene(smallScene(), /*asNew=*/true);
           if (!saved) return false;
           const std::string stored = KeyValueStore(folder_.path())
                                          .read(std::string(storageKeyPrefix) + std::string(kScenesKey))
                                          .text;
           const nlohmann::json list = nlohmann::json::parse(stored, nullptr, false);
           return list.is_array() && list.size() == 2 && list[1].is_object();
         }},
        {"the stored preferences", R"({"language": "en"})",
         [this](const std::string& text) {
           storeRaw(kPreferencesKey, text);
           return storage().loadPreferences().language == Language::en;
         }},
    };
  }

  testing::TemporaryFolder folder_;
};

TEST_F(UntrustedJsonTest, EveryReaderRefusesNulBytesAndTrailingBytes) {
  for (const ReadingPath& path : paths()) {
    for (const testing::Tampering& tampering : testing::tamperings()) {
      SCOPED_TRACE(std::string(path.name) + ", " + tampering.name);
      EXPECT_EQ(path.accepts(tampering.apply(path.sound)), tampering.stillReadable);
    }
  }
}

TEST(UntrustedJson, ANumberFollowedByANulIsNotJson) {
  using namespace std::string_literals;
  EXPECT_EQ(sceneFromText("123\0"s).reason(), reasons::kNotJson);
  EXPECT_EQ(sceneFromText("123"s).reason(), reasons::kScene) << "the number alone is JSON, not a scene";
}

}  // namespace
}  // namespace molvar
