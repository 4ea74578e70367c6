/*
 * Checks how a scene turns into a file name, a file on disk and a document again. A document goes
 * out through exportSceneFile or exportSceneText and comes back through importSceneFile or
 * sceneFromText; the result must equal what went out or carry the expected reason. The file tests
 * share a fixture whose temporary folder holds what they write, while the name and text tests work
 * in memory. In the import tables an empty reason stands for acceptance.
 */
#include "scene/storage/scene_file.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "sample_documents.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/unicode_text.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;
using testing::smallScene;

// Binary mode keeps the bytes as given, so the sizes built below are the sizes on disk. The stream
// is a temporary that closes at the end of the statement, before a later line reads the file.
void writeText(const fs::path& file, std::string_view text) { std::ofstream(file, std::ios::binary) << text; }

TEST(SceneFileName, MakesAStemFromAnyName) {
  struct Case {
    const char* name;
    std::string sceneName;
    std::string stem;
  };
  const std::string wide = "\U00020000";  // a CJK letter outside the basic plane: two UTF-16 units
  // A run of replaced characters becomes one hyphen: the colon and space after "bridge" give one,
  // and the final "!" leaves one at the end. The stem holds at most 70 UTF-16 units: 69 letters
  // and a pair would be 71, so the pair goes whole, while 68 and a pair make 70 and just the "y"
  // is lost. " nul? " becomes "nul-", which is not a device name, so no underscore follows.
  const Case cases[] = {
      {"runs of other characters", "  Old bridge: 2!  ", "Old-bridge-2-"},
      {"letters of any script", "Köprü 3", "Köprü-3"},
      {"Greek, Cyrillic, CJK and Arabic digits", "Γέφυρα мост 橋 ٣", "Γέφυρα-мост-橋-٣"},
      {"underscore and hyphen kept", "a_b-c", "a_b-c"},
      {"dots and slashes replaced", "../../etc/passwd", "-etc-passwd"},
      {"empty", "", "Molvar"},
      {"blank", " \t ", "Molvar"},
      {"only punctuation", "!!!", "-"},
      {"90 letters", std::string(90, 'x'), std::string(70, 'x')},
      {"a pair across the limit", std::string(69, 'x') + wide, std::string(69, 'x')},
      {"a pair within the limit", std::string(68, 'x') + wide + "y", std::string(68, 'x') + wide},
      {"malformed UTF-8", "a\xFF\xFE b", "a-b"},
      {"a reserved device name", "con", "con_"},
      {"reserved with a digit", "COM1", "COM1_"},
      {"reserved after cleaning", " nul? ", "nul-"},
      {"not reserved", "CONSOLE", "CONSOLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = sceneFileName(c.sceneName);
    EXPECT_EQ(stem, c.stem);
    // utf16Length gives no value for malformed text, so this asks whether there is a count at all,
    // not whether it is above zero.
    EXPECT_TRUE(utf16Length(stem)) << "well-formed UTF-8";
  }
}

class SceneFileTest : public ::testing::Test {
 protected:
  fs::path file(std::string_view name) const { return folder_.path() / name; }
  testing::TemporaryFolder folder_;
};

TEST_F(SceneFileTest, ExportedSceneImportsAsItWas) {
  const SceneDocument document = smallScene();
  const fs::path path = file(sceneFileName(document.name) + std::string(kSceneFileSuffix));
  ASSERT_TRUE(exportSceneFile(document, path));
  const auto imported = importSceneFile(path);
  ASSERT_TRUE(imported) << imported.reason();
  EXPECT_EQ(*imported, document);
}

TEST_F(SceneFileTest, EveryScenarioSurvivesExportAndImport) {
  for (const Scenario scenario : scenarioCatalogue()) {
    SCOPED_TRACE(std::string(keyOf(scenario)));
    SceneDocument document = makeScene(scenario, "Sahne");
    const fs::path path = file(std::string(keyOf(scenario)) + std::string(kSceneFileSuffix));
    ASSERT_TRUE(exportSceneFile(document, path));
    const auto imported = importSceneFile(path);
    ASSERT_TRUE(imported) << imported.reason();
    // Import fills in false where a piece had no sleeping value, so the expected document needs
    // the same before the comparison. This comes after the export, which must also cope with the
    // unset values.
    for (Piece& piece : document.pieces) piece.sleeping = piece.sleeping.value_or(false);
    EXPECT_EQ(*imported, document) << "bit for bit, rotations included";
  }
}

TEST_F(SceneFileTest, RefusesToExportWhatItCouldNotImport) {
  const fs::path path = file("scene.molvar.json");
  // A good file has to be in place first, so that the refused export below has something it could
  // overwrite.
  ASSERT_TRUE(exportSceneFile(smallScene(), path));
  const auto before = importSceneFile(path);

  SceneDocument broken = smallScene();
  broken.bonds[0].threshold = 0;
  const Status exported = exportSceneFile(broken, path);
  ASSERT_FALSE(exported);
  EXPECT_EQ(exported.reason(), reasons::kBond);
  EXPECT_EQ(importSceneFile(path)->id, before->id) << "the earlier file is untouched";
}

TEST_F(SceneFileTest, RefusesFilesItCannotOrShouldNotRead) {
  const std::string valid = *exportSceneText(smallScene());
  writeText(file("large.json"), std::string(kMaxSceneFileBytes + 1, ' '));
  // Padded with spaces, which JSON allows after a value, to exactly the limit; large.json is one
  // byte over. The subtraction is unsigned, so the sound text must not itself exceed the limit.
  writeText(file("limit.json"), valid + std::string(kMaxSceneFileBytes - valid.size(), ' '));
  writeText(file("text.json"), "a scene");
  // Opening a pipe that has no writer normally blocks, so an importer that simply opened it would
  // hang here instead of returning a reason.
  ASSERT_EQ(::mkfifo(file("pipe.json").c_str(), 0600), 0);
  fs::create_directory(file("folder.json"));
  struct Case {
    const char* name;
    std::string_view reason;  // empty when accepted
  };
  const Case cases[] = {
      {"large.json", reasons::kFileSize}, {"limit.json", ""},
      {"text.json", reasons::kNotJson},   {"pipe.json", reasons::kFile},
      {"folder.json", reasons::kFile},    {"missing.json", reasons::kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(importSceneFile(file(c.name)).reason(), c.reason);
  }
}

TEST(SceneFromText, SurvivesHostileText) {
  const std::string valid = *exportSceneText(smallScene());
  std::string tinyPieces = R"({"version": 1, "id": "x", "name": "x", "bonds": [], "pieces": [)";
  while (tinyPieces.size() < 2400000) tinyPieces += R"({"id": "p", "size": [0.015, 0.015, 0.015]},)";
  // Each round of the loop leaves a trailing comma, so a last empty object is needed to keep the
  // text valid JSON. The refusal is then about the scene, which has over fifty thousand pieces,
  // and not about syntax.
  tinyPieces += R"({}]})";
  std::string duplicated = valid;
  // Position 1 is just after the opening brace, so these two bad values come before the sound ones
  // of the same keys. The text is accepted only if the later values replace them.
  duplicated.insert(1, R"("speed": 0.3, "name": 7,)");
  struct Case {
    const char* name;
    std::string text;
    std::string_view reason;  // empty when accepted
  };
  // The reason tells how far a text got: kNotJson means parsing refused it, kScene that it parsed
  // but is no scene. 1e400 overflows a double and fails in parsing, while the long integer still
  // fits one and fails as a version.
  const Case cases[] = {
      {"a million brackets", std::string(1000000, '[') + std::string(1000000, ']'), reasons::kNotJson},
      {"an unclosed million brackets", std::string(1000000, '{'), reasons::kNotJson},
      {"a number beyond double", R"({"version": 1e400})", reasons::kNotJson},
      {"a huge integer", R"({"version": 100000000000000000000000000000000})", reasons::kScene},
      {"NaN as a word", R"({"version": NaN})", reasons::kNotJson},
      {"Infinity as a word", R"({"version": Infinity})", reasons::kNotJson},
      {"invalid UTF-8 in a string", "{\"version\": 1, \"id\": \"\xC0\xAF\"}", reasons::kNotJson},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + valid, ""},
      {"a UTF-16 byte-order mark", "\xFF\xFE" + valid, reasons::kNotJson},
      {"later duplicate keys win", duplicated, ""},
      {"2.4 MB of tiny pieces", tinyPieces, reasons::kScene},
      {"empty text", "", reasons::kNotJson},
      {"brackets inside strings do not count", R"({"name": ")" + std::string(500, '[') + R"("})",
       reasons::kScene},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A hang shows as the test's time-out; how long a loaded machine takes over a case is no check.
    EXPECT_EQ(sceneFromText(c.text).reason(), c.reason);
  }
}

}  // namespace
}  // namespace molvar
