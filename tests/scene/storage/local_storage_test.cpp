/*
 * Checks the layer that keeps preferences, a draft and a list of saved scenes as JSON text in the
 * key-value store. Calls go through the real store to files in a temporary folder, and the tests
 * look at the result through a new instance, the raw text of a key or the bytes of the files. In
 * the saved list new saves go in front, twelve readable ones fit, and elements that cannot be read
 * are hidden but carried along by later writes. Documents that would not read back are refused
 * before the list changes.
 */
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
  // The store sits directly in the temporary folder, which already exists, so tests can write its
  // files with a plain stream.
  LocalStorage storage(WriteHook hook = {}) const {
    return LocalStorage(KeyValueStore(folder_.path(), {std::move(hook)}));
  }

  // Sets the raw stored text of a key, as another program or a damaged disk might have left it.
  void storeRaw(std::string_view key, std::string_view text) {
    // A failed ASSERT leaves this helper, not the test that called it, and it compiles only in a
    // function returning void.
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
  // 5 is pulled to the upper bound of 1, and fps 45 is dropped in favour of the default, while the
  // valid language stays.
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
  // JSON has no NaN, so the piece has to be refused before writing; the earlier draft is then
  // untouched.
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
  // Going on from the returned document keeps the stored id, so this write replaces the first save
  // and moves it to the front, ahead of second.
  SceneDocument renamed = *first;
  renamed.name = "first, renamed";
  ASSERT_TRUE(local.storeSavedScene(renamed));
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"first, renamed", "second"}));

  const auto copy = local.storeSavedScene(renamed, /*asNew=*/true);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->id, renamed.id) << "save as gives a fresh id";
  // The copy carries its new id, so later replaces the copy and not the save it came from: five
  // stores leave three saves.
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
  // Each result is dereferenced at once, which relies on all twelve saves fitting into the empty
  // list.
  for (int i = 0; i < 12; ++i) saves.push_back(*local.storeSavedScene(named("save " + std::to_string(i))));
  const std::string before = raw(kScenesKey);

  const auto thirteenth = local.storeSavedScene(named("one too many"));
  ASSERT_FALSE(thirteenth);
  EXPECT_EQ(thirteenth.reason(), reasons::kCapacity);
  EXPECT_EQ(raw(kScenesKey), before) << "nothing is written";

  // The fourth save's id is already in the list, so replacing it needs no free place; it only
  // moves to the front.
  ASSERT_TRUE(local.storeSavedScene(saves[3]));
  EXPECT_EQ(savedNames().front(), "save 3");
  EXPECT_EQ(savedNames().size(), 12u);
}

// A list damaged on disk (cut short, a value of the wrong type) keeps its sound saves shown and every other
// byte carried, so saving goes on and loses nothing; only a value that is no list at all is left alone.
TEST_F(LocalStorageTest, ADamagedSaveListLosesNothingAtTheNextSave) {
  const std::string key = json(std::string(storageKeyPrefix) + "scenes").dump();
  const std::string good = testing::asJson(named("good")).dump();
  const std::string cut = R"({"version": 1, "id)";
  // Keeps what stands before the first mark. The cases put a # after the list text, so cutting
  // there drops the closing quote that dump() added and leaves the string open, as in a file cut
  // short. Nothing before the mark may contain a #.
  const auto cutBefore = [](const std::string& text, std::string_view mark) {
    return text.substr(0, text.find(mark));
  };
  struct Case {
    const char* name;
    std::string storeFile;           // the whole store file
    std::vector<std::string> shown;  // the names listed before the save
    json carried;                    // what follows the new save afterwards; null: the save is refused
  };
  // The first two cases damage the store file itself, the third only the list text inside a sound
  // file. In the last three the value has another shape: a JSON array in place of text still
  // counts as a list, an object or plain words do not.
  const std::vector<Case> cases{
      {"a file cut inside the list",
       "{" + key + ": " + cutBefore(json("[" + cut + "#").dump(), "#"),
       {},
       json::array({cut})},
      {"a file cut after a sound save",
       "{" + key + ": " + cutBefore(json("[" + good + "," + cut + "#").dump(), "#"),
       {"good"},
       json::array({"good", cut})},
      {"a list cut short in a sound file",
       "{" + key + ": " + json("[" + good + ", " + cut).dump() + "}",
       {"good"},
       json::array({"good", cut})},
      {"a value that is not text", "{" + key + R"(: [{"version": 1}]})", {}, json::array({{{"version", 1}}})},
      {"JSON that is not a list", "{" + key + R"(: "{\"version\": 1}"})", {}, nullptr},
      {"text that is neither", "{" + key + R"(: "version 1"})", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder_.path() / kStoreFileName, std::ios::binary | std::ios::trunc) << c.storeFile;
    // The cases share one folder, so a backup or set-aside file from the case before could fill in
    // what this one means to have lost.
    fs::remove(folder_.path() / kStoreBackupName);
    fs::remove(folder_.path() / kStoreDamagedName);
    LocalStorage local = storage();
    EXPECT_EQ(savedNames(), c.shown);
    const auto saved = local.storeSavedScene(named("new"));
    if (c.carried.is_null()) {
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.reason(), reasons::kSavesUnreadable);
      EXPECT_EQ(local.removeSavedScene("any").reason(), reasons::kSavesUnreadable);
      std::ifstream in(folder_.path() / kStoreFileName, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.storeFile);
      continue;
    }
    ASSERT_TRUE(saved) << saved.reason();
    const json list = json::parse(raw(kScenesKey));
    ASSERT_EQ(list.size(), c.carried.size() + 1);
    EXPECT_EQ(list[0]["name"], "new");
    for (std::size_t i = 0; i < c.carried.size(); ++i) {
      const json& expected = c.carried[i];
      // The text good means the sound save, checked by its name; other entries must match in full,
      // a cut save being kept as a JSON string.
      if (expected == "good") {
        EXPECT_EQ(list[i + 1]["name"], "good");
      } else {
        EXPECT_EQ(list[i + 1], expected);
      }
    }
  }
}

// Saves this version cannot read (a newer version's, one with a material it lacks, one the validator
// refuses) are not shown and take none of the twelve places, but every write keeps them, in the backup too.
TEST_F(LocalStorageTest, SavesThisVersionCannotReadSurviveEveryWrite) {
  // Three kinds of unreadable save follow: a higher version with an added field, a material that
  // is not known, and text with its own spacing and key order.
  json newer = testing::asJson(named("from a newer Molvar"));
  newer["version"] = 2;
  newer["lighting"] = {{"sky", "dusk"}};
  json unknownMaterial = testing::asJson(named("marble"));
  unknownMaterial["pieces"][0]["material"] = "marble";
  // Parsing and dumping this would sort the keys, drop the spaces and turn 1.50 into 1.5, so
  // finding it unchanged later shows that the text itself is carried.
  const std::string newerText = R"({"version":2, "id":"n", "zeta":1.50, "alpha":[1e3]})";
  const std::string stored = "[" + newerText + "," + newer.dump() + "," +
                             testing::asJson(named("mine")).dump() + "," + unknownMaterial.dump() + "]";
  storeRaw(kScenesKey, stored);
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"mine"}));

  LocalStorage local = storage();
  ASSERT_TRUE(local.storeSavedScene(named("first write")));
  // The backup check needs this second write: after it, the backup is the file that the first
  // write produced, not the one stored by hand.
  ASSERT_TRUE(local.storeSavedScene(named("second write")));
  for (const fs::path& file : {folder_.path() / kStoreFileName, folder_.path() / kStoreBackupName}) {
    SCOPED_TRACE(file.filename().string());
    const StoredText kept =
        KeyValueStore(file.parent_path()).read(std::string(storageKeyPrefix) + std::string(kScenesKey));
    std::string text = kept.text;
    // The store opens a folder, not a chosen file, so the read above gave the main file's text;
    // the backup has to be parsed directly.
    if (file.filename() == kStoreBackupName) {
      std::ifstream in(file, std::ios::binary);
      const json backup = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
      text = backup[std::string(storageKeyPrefix) + std::string(kScenesKey)];
    }
    EXPECT_NE(text.find(newerText), std::string::npos) << "carried byte for byte";
    EXPECT_NE(text.find(newer.dump()), std::string::npos);
    EXPECT_NE(text.find(unknownMaterial.dump()), std::string::npos);
  }
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"second write", "first write", "mine"}));

  // Nine more make the user's twelve, beside the three this version cannot read; a thirteenth is refused.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(local.storeSavedScene(named("save " + std::to_string(i))));
  EXPECT_EQ(savedNames().size(), 12u);
  EXPECT_EQ(local.storeSavedScene(named("one too many")).reason(), reasons::kCapacity);
  // The list runs newest first, so back() is mine, the save that was there before the writes.
  ASSERT_TRUE(local.removeSavedScene(local.listSavedScenes().back().id));
  EXPECT_NE(raw(kScenesKey).find(newerText), std::string::npos) << "a removal keeps them as well";
}

// A store cut short with no backup to fill it: the write at start-up keeps what is left of every value,
// and the next save finds the saves that were whole.
TEST_F(LocalStorageTest, AStartUpAfterADamagedStoreWithNoBackupLosesNoSave) {
  LocalStorage local = storage();
  ASSERT_TRUE(local.storeSavedScene(named("older")));
  ASSERT_TRUE(local.storeSavedScene(named("newer")));
  const fs::path file = folder_.path() / kStoreFileName;
  std::ifstream in(file, std::ios::binary);
  const std::string whole(std::istreambuf_iterator<char>(in), {});
  in.close();
  // Cut inside the second save, the older one.
  const std::string damaged = whole.substr(0, whole.rfind("older"));
  // The newer save is listed first, so cutting before the last older leaves it whole and ends the
  // other one just ahead of its name.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
  fs::remove(folder_.path() / kStoreBackupName);

  // Writing another key rewrites the whole store file, so the cut list has to be carried over
  // although this call does not concern it.
  ASSERT_TRUE(local.storePreferences(defaultPreferences())) << "the start-up write";
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"newer"}));
  ASSERT_TRUE(local.storeSavedScene(named("after")));
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"after", "newer"}));
  const json list = json::parse(raw(kScenesKey));
  ASSERT_EQ(list.size(), 3u);
  ASSERT_TRUE(list[2].is_string()) << "the cut-off save, kept as the text that is left of it";
  // The version comes before the name in the text, so it lies ahead of the cut.
  EXPECT_NE(list[2].get<std::string>().find(R"("version":1)"), std::string::npos);
  std::ifstream aside(folder_.path() / kStoreDamagedName, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged);
}

TEST_F(LocalStorageTest, RejectedElementsAreLeftOutOfTheList) {
  const json good = testing::asJson(named("good"));
  json bad = good;
  // A speed of 0.3 is refused, and 5 is no document at all; neither keeps the good element between
  // them from being listed.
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
    // The damage is the one difference from a valid scene, so it alone explains the refusal, and
    // the stored list must stay as it was.
    c.damage(document);
    const auto saved = local.storeSavedScene(document);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.reason(), c.reason);
    EXPECT_EQ(raw(kScenesKey), before);
  }
}

TEST_F(LocalStorageTest, AStoreRefusalIsReported) {
  // The path is ignored, so the write fails at this stage for whichever file is the target.
  const WriteHook full = [](const fs::path&, WriteStage stage) {
    return stage == WriteStage::writeAside ? HookAction::fail : HookAction::proceed;
  };
  LocalStorage local = storage(full);
  EXPECT_EQ(local.storeSavedScene(named("x")).reason(), reasons::kStore);
  // The list holds no x, yet the refusal comes from the store: removing an unknown id still goes
  // as far as the write.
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
  // The limit is 100 UTF-16 units, suffix included. 92 letters and the 8 units of the Turkish
  // suffix make 100; 46 bricks are 92 units, and the 7 of the English suffix make 99, while a 47th
  // brick would give 101.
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
    // Each case adds two saves, eight in all, so a table of more than six cases would run into the
    // limit of twelve.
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
