/*
 * Checks that a window's geometry survives being saved and restored, at three levels: the JSON
 * text, the file holding it, and the default path of that file. The text tests turn one sample
 * state into text, edit or damage it, and expect either an equal state or an empty optional. The
 * file tests go through temporary folders, where an unusable file also reads as no state, while a
 * failed write reports an error. The path test changes a process-wide environment variable and
 * puts it back at the end.
 */
#include "main/window_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "scene/storage/tampered_json.h"

namespace molvar {
namespace {

// The six numbers all differ, so a mix-up between two of them shows, and the negative x keeps
// positions left of the origin valid.
WindowState sampleState() {
  WindowState state;
  state.width = 1200;
  state.height = 760;
  state.x = -40;
  state.y = 30;
  state.prevX = 100;
  state.prevY = 120;
  state.maximized = true;
  state.visible = true;
  state.decorated = false;
  state.fullscreen = false;
  return state;
}

TEST(WindowStateText, RoundTripsEveryField) {
  const WindowState state = sampleState();
  EXPECT_EQ(windowStateFromText(windowStateText(state)), state);
}

TEST(WindowStateText, WritesTheTenFieldsUnderTheWindowLabel) {
  const std::string text = windowStateText(sampleState());
  for (const char* field : {"\"main\"", "\"width\": 1200", "\"height\": 760", "\"x\": -40", "\"y\": 30",
                            "\"prev_x\": 100", "\"prev_y\": 120", "\"maximized\": true", "\"visible\": true",
                            "\"decorated\": false", "\"fullscreen\": false"}) {
    EXPECT_NE(text.find(field), std::string::npos) << field;
  }
}

TEST(WindowStateText, RejectsAnythingButACompleteInRangeMember) {
  const std::string good = windowStateText(sampleState());
  // The `from` text must match the writer's spelling and spacing exactly: when it is absent, find
  // gives npos and replace throws std::out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  // Each replaced() case changes one member of a good text, so the refusal can only come from that
  // member. The "field missing" case renames a key, and since unknown keys are ignored, it is the
  // absent flag that counts. The width 4000000000 is a whole number but lies above 2147483647, the
  // largest signed 32-bit value.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"not json", "window: big"},
      {"an array", "[1, 2, 3]"},
      {"no main member", "{\"other\": {}}"},
      {"main is a number", "{\"main\": 4}"},
      {"field missing", replaced("\"fullscreen\": false", "\"unused\": false")},
      {"width zero", replaced("\"width\": 1200", "\"width\": 0")},
      {"negative height", replaced("\"height\": 760", "\"height\": -760")},
      {"width as text", replaced("\"width\": 1200", "\"width\": \"1200\"")},
      {"fractional width", replaced("\"width\": 1200", "\"width\": 1200.5")},
      {"huge width", replaced("\"width\": 1200", "\"width\": 4000000000")},
      {"position far away", replaced("\"x\": -40", "\"x\": 90000000000")},
      {"flag as number", replaced("\"maximized\": true", "\"maximized\": 1")},
      {"null flag", replaced("\"visible\": true", "\"visible\": null")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windowStateFromText(c.text), std::nullopt);
  }
}

TEST(WindowStateText, RefusesNulBytesAndTrailingBytes) {
  const std::string good = windowStateText(sampleState());
  for (const testing::Tampering& tampering : testing::tamperings()) {
    SCOPED_TRACE(tampering.name);
    // Some tamperings leave the text readable, so each one carries its own expected outcome.
    EXPECT_EQ(windowStateFromText(tampering.apply(good)).has_value(), tampering.stillReadable);
  }
}

TEST(WindowStateText, IgnoresOtherWindowsAndUnknownFields) {
  std::string text = windowStateText(sampleState());
  // This insertion has to come first: the next one puts another "width" nearer the front, where
  // find would stop. Position 1 there is just after the opening brace, so "settings" becomes a
  // sibling ahead of "main", and its width of 1 must not replace 1200.
  text.insert(text.find("\"width\""), "\"zoom\": 2, ");
  text.insert(1, "\"settings\": {\"width\": 1},");
  EXPECT_EQ(windowStateFromText(text), sampleState());
}

// GoogleTest builds a new fixture for each test, so each gets its own empty folder, removed again
// with the fixture.
class WindowStateFileTest : public ::testing::Test {
 protected:
  QString pathIn(const QString& name) const { return QDir(folder_.path()).filePath(name); }
  QTemporaryDir folder_;
};

TEST_F(WindowStateFileTest, WritesIntoAFolderThatDoesNotExistYetAndReadsBack) {
  const WindowStateFile file(pathIn("Molvar/.window-state.json"));
  EXPECT_EQ(file.read(), std::nullopt);
  ASSERT_TRUE(file.write(sampleState()).ok);
  EXPECT_EQ(file.read(), sampleState());
  // Nothing is left beside the file from writing it aside.
  EXPECT_EQ(QDir(pathIn("Molvar")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(WindowStateFileTest, AFailedWriteIsReported) {
  // A folder in the way of the file's name: nothing can be renamed over it.
  ASSERT_TRUE(QDir(folder_.path()).mkdir(".window-state.json"));
  const WindowStateWrite result = WindowStateFile(pathIn(".window-state.json")).write(sampleState());
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.isEmpty());
}

TEST_F(WindowStateFileTest, OversizedOrDamagedFilesReadAsNoState) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const std::string good = windowStateText(sampleState());
  // The noise needs its explicit length of 4 because it starts with a NUL byte, which would
  // otherwise end it at once. The padded text is still valid JSON, as trailing spaces are allowed,
  // so only its size can make it unreadable.
  const std::vector<Case> cases = {
      {"binary noise", QByteArray("\x00\xff\x13\x37", 4)},
      {"good text padded far beyond any real file", QByteArray::fromStdString(good) + QByteArray(70000, ' ')},
      {"truncated by a crash", QByteArray::fromStdString(good.substr(0, 40))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile out(pathIn(".window-state.json"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.bytes);
    // Closing flushes the buffered bytes, so the read below sees the whole content.
    out.close();
    EXPECT_EQ(WindowStateFile(pathIn(".window-state.json")).read(), std::nullopt);
  }
}

// The first start of this version finds the file where earlier ones kept it and moves it; a file at the new
// place is never overwritten by an old one.
TEST_F(WindowStateFileTest, TheFirstStartMovesTheLegacyFileAndNeverOverwritesTheCurrentOne) {
  struct Case {
    const char* name;
    bool legacy;
    bool current;
    bool moves;
  };
  const Case cases[] = {
      {"only the legacy file", true, false, true},
      {"both", true, true, false},
      {"only the current file", false, true, false},
      {"neither", false, false, false},
  };
  // Only the width differs, 800 against 1200, which tells whose content ends up at the current
  // path.
  WindowState older = sampleState();
  older.width = 800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString legacy = QDir(folder.path()).filePath("data/Molvar/.window-state.json");
    const QString current = QDir(folder.path()).filePath("state/molvar/window-state.json");
    if (c.legacy) {
      ASSERT_TRUE(WindowStateFile(legacy).write(older).ok);
    }
    if (c.current) {
      ASSERT_TRUE(WindowStateFile(current).write(sampleState()).ok);
    }
    EXPECT_EQ(moveLegacyWindowState(legacy, current), c.moves);
    // With both files present nothing moves, so the legacy file must stay where it was.
    EXPECT_EQ(QFile::exists(legacy), c.legacy && !c.moves);
    const auto kept = WindowStateFile(current).read();
    if (c.moves) {
      EXPECT_EQ(kept, older);
    } else if (c.current) {
      EXPECT_EQ(kept, sampleState());
    } else {
      EXPECT_EQ(kept, std::nullopt);
    }
  }
}

// A relative XDG_STATE_HOME is invalid and ignored: the file goes to ~/.local/state.
TEST(WindowStatePath, LivesInTheStateFolderAndIgnoresARelativeOne) {
  const QByteArray old = qgetenv("XDG_STATE_HOME");
  const QString home = QDir::homePath();
  struct Case {
    const char* name;
    const char* value;  // nothing: unset
    QString folder;
  };
  const Case cases[] = {
      {"unset", nullptr, home + "/.local/state"},
      {"empty", "", home + "/.local/state"},
      {"relative", "state/here", home + "/.local/state"},
      {"absolute", "/srv/state/ada", QStringLiteral("/srv/state/ada")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This tests the pointer, not the text: "" is non-null and sets an empty variable, while
    // nullptr unsets it.
    if (c.value) {
      qputenv("XDG_STATE_HOME", c.value);
    } else {
      qunsetenv("XDG_STATE_HOME");
    }
    EXPECT_EQ(defaultWindowStatePath(), c.folder + "/molvar/window-state.json");
  }
  // qgetenv returns a null array for an unset variable and an empty, non-null one for an empty
  // value, so isNull restores either state. The loop uses EXPECT, which carries on after a
  // failure, so this point is still reached.
  if (old.isNull()) {
    qunsetenv("XDG_STATE_HOME");
  } else {
    qputenv("XDG_STATE_HOME", old);
  }
}

}  // namespace
}  // namespace molvar
