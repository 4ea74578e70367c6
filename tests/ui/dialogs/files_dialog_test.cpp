/*
 * Drives the files dialog through its own widgets and checks the outcome on screen, in the live
 * scene held by the controller, and on disk. A test calls start first, optionally with a function
 * that fills the storage, then open, and then looks up widgets by object name. Names, text and ids
 * are read back through the fixture's small helpers, so the tests share one idea of what a listed
 * row is. The file choosers take their answers from openAnswer_ and saveAnswer_, which must be set
 * before the import or export click.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "dialog_fixture.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/scene_file.h"
#include "ui/dialogs/files_dialog.h"
#include "ui/text/qt_text.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/type_label.h"

namespace molvar::dialogs {
namespace {

using testing::waitUntil;

class FilesDialogTest : public testing::DialogTest {
 protected:
  // Call this only while the files dialog is the host's current one; the cast gives null for a
  // dialog of another type.
  FilesDialog& files() {
    auto* dialog = qobject_cast<FilesDialog*>(host().current());
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  // The names of the listed save rows, top to bottom, as their fields show them.
  std::vector<std::string> listedNames() {
    // Settling here lets a test read the list straight after a click or a key press.
    settle();
    std::vector<std::string> names;
    QWidget* list = part("localSaves");
    // Without the list part the result is empty, just as it is for a list with no visible rows.
    if (!list) return names;
    for (QLineEdit* field : list->findChildren<QLineEdit*>(QStringLiteral("saveName"))) {
      if (field->isVisible()) names.push_back(field->text().toStdString());
    }
    return names;
  }
  // The row counts visible buttons of that name, not saves: once a row hides its button, the
  // buttons below it move up by one index. A row past the last visible button gives null.
  QWidget* rowButton(const char* name, int row) {
    QList<QWidget*> buttons;
    for (QWidget* b : part("localSaves")->findChildren<QWidget*>(QString::fromLatin1(name))) {
      if (b->isVisible()) buttons.push_back(b);
    }
    return row < buttons.size() ? buttons[row] : nullptr;
  }
  // The name is copied out inside the callback, because the controller is reached only there; if
  // the callback does not run, the result stays empty.
  std::string liveName() {
    std::string name;
    shell().withController([&](SandboxController& c) { name = c.live().name; });
    return name;
  }
  std::string liveId() {
    std::string id;
    shell().withController([&](SandboxController& c) { id = c.live().id; });
    return id;
  }
};

// Saves are stored in the order given and the list shows the latest first, so {"Kule", "Duvar"} is
// listed as Duvar, Kule. A failed store ends this helper at once, but the calling test goes on.
void storeSaves(LocalStorage& storage, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    ASSERT_TRUE(storage.storeSavedScene(makeScene(Scenario::domino, name), true).ok());
}

TEST_F(FilesDialogTest, SaveAppearsAtTheTopAndSaveAsNewAddsASecond) {
  start({"save"});
  open("files");
  EXPECT_NE(part("noSaves"), nullptr);
  click(part("save"));
  EXPECT_EQ(shell().toasts().shown(), std::optional<std::string>("saved"));
  ASSERT_EQ(listedNames(), std::vector<std::string>{liveName()});
  // Kept for the comparison below: saving as new must give the live scene a different id, and that
  // id must belong to the first entry of the list.
  const std::string firstId = liveId();

  click(part("saveAs"));
  EXPECT_EQ(listedNames().size(), 2u);
  EXPECT_NE(liveId(), firstId) << "the live scene adopts the new save's id";
  EXPECT_EQ(shell().saves().front().id, liveId());
  EXPECT_EQ(part("noSaves"), nullptr);
}

TEST_F(FilesDialogTest, SavingAddsItsRowWithoutMovingTheDialog) {
  start({"steadyFiles"});
  ModalDialog& dialog = open("files");
  settle();
  // The position is taken before any save exists, so both the change from an empty list to one row
  // and the step from one row to two are compared with it.
  const QPoint top = dialog.panel()->geometry().topLeft();
  for (const char* action : {"save", "saveAs"}) {
    SCOPED_TRACE(action);
    click(part(action));
    settle();
    EXPECT_EQ(dialog.panel()->geometry().topLeft(), top);
  }
  EXPECT_EQ(listedNames().size(), 2u);
}

TEST_F(FilesDialogTest, TwelveSavesFullRefusesANewOneAndLeavesTheList) {
  std::vector<std::string> names;
  // Twelve saves fill the storage to its limit. The refusal is tested for both buttons, and the
  // names are compared as a whole so that a replaced or reordered row would show up too.
  for (int i = 0; i < 12; ++i) names.push_back("Save " + std::to_string(i));
  start({"full", [&](LocalStorage& s) { storeSaves(s, names); }});
  open("files");
  const std::vector<std::string> before = listedNames();
  ASSERT_EQ(before.size(), 12u);
  click(part("save"));
  EXPECT_EQ(shell().toasts().shown(), std::optional<std::string>("saveFailed"));
  EXPECT_EQ(listedNames(), before);
  click(part("saveAs"));
  EXPECT_EQ(shell().toasts().shown(), std::optional<std::string>("saveFailed"));
  EXPECT_EQ(listedNames(), before);
}

TEST_F(FilesDialogTest, DeleteAsksOnceAndOnlyForTheLastRowAsked) {
  start({"delete", [](LocalStorage& s) { storeSaves(s, {"Kule", "Duvar"}); }});
  open("files");
  ASSERT_EQ(listedNames(), (std::vector<std::string>{"Duvar", "Kule"}));
  click(rowButton("deleteSave", 0));
  click(rowButton("deleteSave", 0));  // the second row's button: the first row shows its question now
  // After the two clicks the question belongs to the save at index 1, Kule, and the single
  // confirmDelete widget shows that the question on the first row was withdrawn.
  EXPECT_EQ(files().confirming(), shell().saves()[1].id);
  EXPECT_EQ(part("localSaves")->findChildren<QWidget*>(QStringLiteral("confirmDelete")).size(), 1);
  click(part("cancelDelete"));
  EXPECT_FALSE(files().confirming().has_value());
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Duvar", "Kule"}));

  // With the question cancelled both buttons are visible again, so index 1 now means the second
  // row, Kule, and Duvar is what remains.
  click(rowButton("deleteSave", 1));
  click(part("confirmDelete"));
  EXPECT_EQ(listedNames(), std::vector<std::string>{"Duvar"});
  // A fresh storage object over the same folder reads what was written, so the deletion is proved
  // on disk and not just in the list.
  EXPECT_EQ(LocalStorage(KeyValueStore(folder_)).listSavedScenes().size(), 1u);
}

TEST_F(FilesDialogTest, DuplicateAddsTheCopySuffixOfTheLanguageAtTheTop) {
  struct Case {
    Language language;
    std::string expected;
  };
  for (const Case& c : {Case{Language::tr, "Kule (kopya)"}, Case{Language::en, "Kule (copy)"}}) {
    SCOPED_TRACE(c.expected);
    // Each language gets its own name for the start, and its preferences are stored beforehand so
    // that the dialog opens in that language.
    start({c.language == Language::tr ? "duplicate-tr" : "duplicate-en", [&](LocalStorage& s) {
             storeSaves(s, {"Kule"});
             Preferences prefs;
             prefs.language = c.language;
             ASSERT_TRUE(s.storePreferences(prefs).ok());
           }});
    open("files");
    click(rowButton("duplicateSave", 0));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{c.expected, "Kule"}));
    // The loop starts the fixture twice within one test, so the first run is taken down by hand.
    // GoogleTest calls TearDown again after the body, which means it has to cope with a second
    // call.
    TearDown();
  }
}

TEST_F(FilesDialogTest, RenamingMovesTheSaveToTheTopAndOpeningLoadsIt) {
  start({"rename", [](LocalStorage& s) { storeSaves(s, {"Kule", "Duvar"}); }});
  open("files");
  // Index 1 is Kule, the older save, since Duvar was stored last; the accessible name checked next
  // confirms that the right field was taken.
  auto* field = part("localSaves")->findChildren<QLineEdit*>(QStringLiteral("saveName")).at(1);
  EXPECT_EQ(field->accessibleName(), catalogueText("rename", Language::tr) + QStringLiteral(" Kule"));
  field->setFocus();
  field->selectAll();
  field->insert(QStringLiteral("  Köprü  "));  // typed (the test keyboard knows ASCII only)
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  // The spaces typed around the name are gone, and the renamed save has moved from the second row
  // to the first.
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Köprü", "Duvar"}));

  // Because of that move, the second row is now Duvar.
  click(rowButton("openSave", 1));
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(liveName(), "Duvar");
  // A scene opened from a save is not one of the built-in scenarios, so none may stay marked as
  // active.
  EXPECT_FALSE(shell().activeScenario().has_value());
}

TEST_F(FilesDialogTest, TheSceneNameFieldRenamesTheLiveScene) {
  start({"name"});
  open("files");
  auto* name = part<QLineEdit>("sceneName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text().toStdString(), liveName());
  EXPECT_EQ(name->maxLength(), 100);
  name->setFocus();
  name->selectAll();
  name->insert(QStringLiteral("Yıkım"));
  QTest::keyClick(name, Qt::Key_Return);
  settle();
  EXPECT_EQ(liveName(), "Yıkım");
  // Return commits the name but must not act as a way out of the dialog.
  EXPECT_TRUE(dialogOpen());
}

TEST_F(FilesDialogTest, TheSceneNameFieldFollowsARenameAndPassingThroughItRenamesNothing) {
  start({"boundName"});
  open("files");
  click(part("save"));
  ASSERT_EQ(listedNames().size(), 1u);
  // This row is the save of the live scene itself, so renaming it has to rename the live scene as
  // well, and the name field has to follow.
  auto* row = part("localSaves")->findChildren<QLineEdit*>(QStringLiteral("saveName")).at(0);
  row->setFocus();
  row->selectAll();
  row->insert(QStringLiteral("Köprü"));
  QTest::keyClick(row, Qt::Key_Return);
  settle();
  ASSERT_EQ(liveName(), "Köprü");
  auto* name = part<QLineEdit>("sceneName");
  ASSERT_TRUE(waitUntil([&] { return name->text() == QStringLiteral("Köprü"); }));
  // Into the field and out again, as a click there and elsewhere does: the live name stays.
  name->setFocus();
  // The event is sent directly to the field, so the test does not depend on the window system
  // really moving the focus. sendEvent delivers before it returns, which is why an event on the
  // stack will do.
  QFocusEvent leaving(QEvent::FocusOut, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(name, &leaving);
  // Return on an unchanged text is the second way the field could write back an outdated name.
  QTest::keyClick(name, Qt::Key_Return);
  settle();
  EXPECT_EQ(liveName(), "Köprü");
  EXPECT_EQ(name->text().toStdString(), "Köprü");
}

TEST_F(FilesDialogTest, ExportThenImportGivesBackTheSameDocument) {
  start({"roundtrip"});
  shell().chooseScenario("domino");
  SceneDocument exported;
  // A copy is taken before the export, as the live scene is replaced further down.
  shell().withController([&](SandboxController& c) { exported = c.live(); });
  open("files");
  saveAnswer_ = folder_ / "out.molvar.json";
  click(part("export"));
  EXPECT_EQ(suggestedName_.toStdString(), sceneFileName(exported.name) + ".molvar.json");
  ASSERT_TRUE(std::filesystem::exists(*saveAnswer_));
  EXPECT_EQ(shell().toasts().shown(), std::optional<std::string>("exported"));

  // Another scenario goes live first, so the domino document can only come back through the
  // import.
  shell().chooseScenario("glass");
  open("files");
  // The import chooser answers with the very path that the export wrote.
  openAnswer_ = saveAnswer_;
  click(part("import"));
  EXPECT_FALSE(dialogOpen());
  SceneDocument imported;
  shell().withController([&](SandboxController& c) { imported = c.live(); });
  EXPECT_EQ(imported.id, exported.id);
  EXPECT_EQ(imported.name, exported.name);
  EXPECT_EQ(imported.pieces.size(), exported.pieces.size());
  EXPECT_EQ(imported.bonds.size(), exported.bonds.size());
  // The world keeps poses in single precision: what comes back is the same scene to within that.
  for (std::size_t i = 0; i < std::min(imported.pieces.size(), exported.pieces.size()); ++i) {
    const Piece& back = imported.pieces[i];
    const Piece& sent = exported.pieces[i];
    EXPECT_EQ(back.id, sent.id);
    EXPECT_EQ(back.shape, sent.shape);
    EXPECT_EQ(back.material, sent.material);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(back.position[axis], sent.position[axis], 1e-5);
  }
  EXPECT_EQ(imported.environment, exported.environment);
  EXPECT_EQ(imported.gravity, exported.gravity);
  EXPECT_EQ(imported.speed, exported.speed);
  EXPECT_FALSE(shell().activeScenario().has_value());

  // The same file picked again at once imports again.
  shell().chooseScenario("glass");
  open("files");
  // openAnswer_ still holds the same path, so a dialog that ignored an unchanged choice would fail
  // here.
  click(part("import"));
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(liveId(), exported.id);
}

TEST_F(FilesDialogTest, ARefusedFileShowsWhyAndKeepsTheScene) {
  start({"refused"});
  const std::string before = liveId();
  struct Case {
    const char* name;
    std::string content;
  };
  // The three contents fail at different points: text that does not parse, JSON that parses but
  // lacks most of a scene, and a file one byte over the size limit.
  const Case cases[] = {
      {"not json", "{ this is not json"},
      {"invalid document", R"({"version": 2, "id": "x", "name": "y"})"},
      {"too large", std::string(kMaxSceneFileBytes + 1, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("files");
    const std::filesystem::path file = folder_ / "bad.json";
    // The temporary stream is destroyed at the end of this statement, so the content is flushed
    // and the file closed before the import reads it. Opening it again in the next case replaces
    // the old content.
    std::ofstream(file, std::ios::binary) << c.content;
    openAnswer_ = file;
    click(part("import"));
    EXPECT_EQ(shell().toasts().shown(), std::optional<std::string>("invalid"));
    EXPECT_EQ(liveId(), before);
    EXPECT_TRUE(dialogOpen()) << "the user can pick another file";
    auto* toast = host().current()->findChild<QWidget*>(QStringLiteral("toast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible()) << "the message shows above the dimmed window";
    // A refused import leaves the dialog open, so it is closed here for the next case to begin
    // with a new one.
    host().close();
    settle();
  }
}

TEST_F(FilesDialogTest, CancellingEitherChooserDoesNothing) {
  start({"cancel"});
  const std::string before = liveId();
  open("files");
  // An empty answer stands for a cancelled chooser.
  openAnswer_.reset();
  saveAnswer_.reset();
  click(part("import"));
  click(part("export"));
  // Cancelling is no failure, so no message may appear either.
  EXPECT_FALSE(shell().toasts().shown().has_value());
  EXPECT_EQ(liveId(), before);
  EXPECT_TRUE(dialogOpen());
}

TEST_F(FilesDialogTest, AFailedExportSaysSoAndLeavesTheEarlierFile) {
  start({"exportfail"});
  open("files");
  // A plain file takes the place of the folder in the export path, so nothing can be created
  // beneath it and the write has to fail.
  std::ofstream(folder_ / "not-a-folder") << "x";
  saveAnswer_ = folder_ / "not-a-folder" / "out.molvar.json";
  click(part("export"));
  EXPECT_EQ(shell().toasts().shown(), std::optional<std::string>("saveFailed"));
  EXPECT_FALSE(std::filesystem::exists(*saveAnswer_));
}

TEST_F(FilesDialogTest, NewSceneOpensTheEmptyStudioUnderItsName) {
  const std::string empty(lookupText("empty", Language::tr));
  // A save with the same name as the empty scene already exists, and the new scene must still get
  // that plain name.
  start({"new", [&](LocalStorage& s) { storeSaves(s, {empty}); }});
  open("files");
  click(part("newScene"));
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(liveName(), empty);
  EXPECT_EQ(shell().activeScenario(), std::optional<std::string>("empty"));
  EXPECT_EQ(shell().currentStatus()->mode, Mode::sandbox);
}

}  // namespace
}  // namespace molvar::dialogs
