#include "scene/storage/local_storage.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "sample_documents.h"
#include "scene/storage/unicode_text.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::smallScene;

class LocalStorageTest : public ::testing::Test {
 protected:
  LocalStorage storage(WriteHook hook = {}) const {
    return LocalStorage(KeyValueStore(folder_.path(), {std::move(hook)}));
  }

  // Sets the raw stored text of a key, as another program or a damaged disk might have left it.
  void storeRaw(std::string_view key, std::string_view text) {
    ASSERT_TRUE(KeyValueStore(folder_.path()).write(std::string(storageKeyPrefix) + std::string(key), text));
  }
  std::string raw(std::string_view key) const {
    return KeyValueStore(folder_.path()).read(std::string(storageKeyPrefix) + std::string(key)).text;
  }

  static SceneDocument named(std::string name) {
    SceneDocument document = smallScene();
    document.name = std::move(name);
    return document;
  }
  std::vector<std::string> savedNames() const {
    std::vector<std::string> names;
    for (const SceneDocument& save : storage().listSavedScenes()) names.push_back(save.name);
    return names;
  }

  testing::TemporaryFolder folder_;
};

TEST_F(LocalStorageTest, StoresValuesUnderPrefixedKeysAsCompactJson) {
  LocalStorage local = storage();
  ASSERT_TRUE(local.writeStoredValue("probe", json{{"a", 1}}));
  EXPECT_EQ(raw("probe"), R"({"a":1})");
  EXPECT_EQ(local.readStoredValue("probe"), (json{{"a", 1}}));
  EXPECT_FALSE(local.readStoredValue("missing"));
  storeRaw("broken", "{not json");
  EXPECT_FALSE(local.readStoredValue("broken"));
}

TEST_F(LocalStorageTest, PreferencesReadBackCleaned) {
  EXPECT_EQ(storage().loadPreferences(), defaultPreferences()) << "nothing stored";
  storeRaw(kPreferencesKey, R"({"master": 5, "language": "en", "fps": 45})");
  Preferences expected = defaultPreferences();
  expected.master = 1;
  expected.language = Language::en;
  EXPECT_EQ(storage().loadPreferences(), expected);
  storeRaw(kPreferencesKey, "[1]");
  EXPECT_EQ(storage().loadPreferences(), defaultPreferences());

  Preferences changed = defaultPreferences();
  changed.reduced = true;
  ASSERT_TRUE(storage().storePreferences(changed));
  EXPECT_EQ(storage().loadPreferences(), changed);
}

TEST_F(LocalStorageTest, DraftRoundTripsAndABrokenLiveSceneKeepsThePreviousDraft) {
  EXPECT_FALSE(storage().loadDraft());
  const SceneDocument draft = smallScene();
  ASSERT_TRUE(storage().storeDraft(draft));
  EXPECT_EQ(storage().loadDraft(), draft);

  SceneDocument broken = smallScene();
  broken.pieces[1].position.y = std::nan("");
  const Status written = storage().storeDraft(broken);
  EXPECT_FALSE(written);
  EXPECT_EQ(written.reason(), reasons::kPiece);
  EXPECT_EQ(storage().loadDraft(), draft);

  storeRaw(kDraftKey, R"({"version": 2})");
  EXPECT_FALSE(storage().loadDraft()) << "a rejected draft is not offered";
}

TEST_F(LocalStorageTest, SavesGoFirstAndReplaceTheirOwnId) {
  LocalStorage local = storage();
  const auto first = local.storeSavedScene(named("first"));
  ASSERT_TRUE(first) << first.reason();
  ASSERT_TRUE(local.storeSavedScene(named("second")));
  SceneDocument renamed = *first;
  renamed.name = "first, renamed";
  ASSERT_TRUE(local.storeSavedScene(renamed));
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"first, renamed", "second"}));

  const auto copy = local.storeSavedScene(renamed, /*asNew=*/true);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->id, renamed.id) << "save as gives a fresh id";
  SceneDocument later = *copy;
  later.name = "later";
  ASSERT_TRUE(local.storeSavedScene(later));
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"later", "first, renamed", "second"}));

  ASSERT_TRUE(local.removeSavedScene(first->id));
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"later", "second"}));
}

TEST_F(LocalStorageTest, ThirteenthSaveIsRefusedButOneOfTheTwelveMayBeSavedAgain) {
  LocalStorage local = storage();
  std::vector<SceneDocument> saves;
  for (int i = 0; i < 12; ++i) saves.push_back(*local.storeSavedScene(named("save " + std::to_string(i))));
  const std::string before = raw(kScenesKey);

  const auto thirteenth = local.storeSavedScene(named("one too many"));
  ASSERT_FALSE(thirteenth);
  EXPECT_EQ(thirteenth.reason(), reasons::kCapacity);
  EXPECT_EQ(raw(kScenesKey), before) << "nothing is written";

  ASSERT_TRUE(local.storeSavedScene(saves[3]));
  EXPECT_EQ(savedNames().front(), "save 3");
  EXPECT_EQ(savedNames().size(), 12u);
}

TEST_F(LocalStorageTest, AnUnreadableSaveListIsNeverOverwritten) {
  struct Case {
    const char* name;
    std::string storeFile;  // the whole store file
  };
  const std::string key = json(std::string(storageKeyPrefix) + "scenes").dump();
  const Case cases[] = {
      {"text that is not JSON", "{" + key + R"(: "[{\"version\": 1, \"id\": )" + "\"}"},
      {"JSON that is not a list", "{" + key + R"(: "{\"version\": 1}"})"},
      {"a value that is not text", "{" + key + R"(: [{"version": 1}]})"},
      {"a file cut inside the list", "{" + key + R"(: "[{\"version\": 1, \"id)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder_.path() / kStoreFileName, std::ios::binary | std::ios::trunc) << c.storeFile;
    fs::remove(folder_.path() / kStoreBackupName);
    LocalStorage local = storage();
    EXPECT_TRUE(local.listSavedScenes().empty());
    const auto saved = local.storeSavedScene(named("new"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.reason(), reasons::kSavesUnreadable);
    EXPECT_EQ(local.removeSavedScene("any").reason(), reasons::kSavesUnreadable);
    std::ifstream in(folder_.path() / kStoreFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.storeFile);
  }
}

TEST_F(LocalStorageTest, RejectedElementsAreLeftOutOfTheList) {
  const json good = testing::asJson(named("good"));
  json bad = good;
  bad["speed"] = 0.3;
  storeRaw(kScenesKey, json::array({bad, good, 5}).dump());
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"good"}));
}

TEST_F(LocalStorageTest, ADocumentThatWouldNotReadBackIsNotSaved) {
  LocalStorage local = storage();
  ASSERT_TRUE(local.storeSavedScene(named("kept")));
  const std::string before = raw(kScenesKey);
  struct Case {
    const char* name;
    void (*damage)(SceneDocument&);
    std::string_view reason;
  };
  const Case cases[] = {
      {"non-finite position", [](SceneDocument& d) { d.pieces[0].position.x = INFINITY; }, reasons::kPiece},
      {"two pieces of one id", [](SceneDocument& d) { d.pieces[1].id = d.pieces[0].id; }, reasons::kPiece},
      {"a dangling bond", [](SceneDocument& d) { d.bonds[0].b = "gone"; }, reasons::kBond},
      {"name over 100 units", [](SceneDocument& d) { d.name = std::string(101, 'n'); }, reasons::kScene},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneDocument document = named("broken");
    c.damage(document);
    const auto saved = local.storeSavedScene(document);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.reason(), c.reason);
    EXPECT_EQ(raw(kScenesKey), before);
  }
}

TEST_F(LocalStorageTest, AStoreRefusalIsReported) {
  const WriteHook full = [](const fs::path&, WriteStage stage) {
    return stage == WriteStage::writeAside ? HookAction::fail : HookAction::proceed;
  };
  LocalStorage local = storage(full);
  EXPECT_EQ(local.storeSavedScene(named("x")).reason(), reasons::kStore);
  EXPECT_EQ(local.removeSavedScene("x").reason(), reasons::kStore);
  EXPECT_EQ(local.storeDraft(smallScene()).reason(), reasons::kStore);
  EXPECT_TRUE(storage().listSavedScenes().empty());
}

TEST_F(LocalStorageTest, DuplicateOfALongNameStaysWithinTheLimit) {
  struct Case {
    const char* name;
    std::string original;
    Language language;
    std::string expected;
  };
  const std::string brick = "\U0001F9F1";  // two UTF-16 units
  std::string bricks;
  for (int i = 0; i < 50; ++i) bricks += brick;
  std::string fortySixBricks;
  for (int i = 0; i < 46; ++i) fortySixBricks += brick;
  const Case cases[] = {
      {"short", "Köprü", Language::tr, "Köprü (kopya)"},
      {"english", "Bridge", Language::en, "Bridge (copy)"},
      {"100 letters", std::string(100, 'a'), Language::tr, std::string(92, 'a') + " (kopya)"},
      // 93 units would end inside the 47th pair; the cut falls before it.
      {"pairs at the cut", bricks, Language::en, fortySixBricks + " (copy)"},
  };
  LocalStorage local = storage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(duplicateName(c.original, c.language), c.expected);
    const auto save = local.storeSavedScene(named(c.original));
    ASSERT_TRUE(save) << save.reason();
    const auto copy = local.duplicateSavedScene(*save, c.language);
    ASSERT_TRUE(copy) << copy.reason();
    EXPECT_EQ(copy->name, c.expected);
    EXPECT_NE(copy->id, save->id);
    EXPECT_EQ(savedNames().front(), c.expected);
  }
}

}  // namespace
}  // namespace molvar
