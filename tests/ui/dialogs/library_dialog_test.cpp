/*
 * Checks the library dialog: its scenario tiles, its structures tab and the column count of its
 * grid. Tiles are found by object names built from the catalogue keys, such as "tile_" plus
 * "glass". Choosing a tile closes the dialog and changes the scene, so the results are read from
 * the shell and the controller afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>

#include "dialog_fixture.h"
#include "scene/builders/scenarios.h"
#include "ui/dialogs/library_dialog.h"
#include "ui/dialogs/scene_tiles.h"
#include "ui/shell/scene_tile.h"
#include "ui/text/text_catalogue.h"

namespace molvar::dialogs {
namespace {

using testing::waitUntil;

class LibraryDialogTest : public testing::DialogTest {};

TEST_F(LibraryDialogTest, ShowsEveryScenarioWithTheActiveOneMarked) {
  start({"tiles"});
  open("library");
  // Running over the catalogue means that a scenario added there without a tile fails this test.
  for (Scenario scenario : scenarioCatalogue()) {
    const std::string key(keyOf(scenario));
    SCOPED_TRACE(key);
    auto* tile = part<shell::SceneTile>(("tile_" + key).c_str());
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->accessibleName().isEmpty());
    // A fresh start has the intro scenario active, so its tile alone is marked.
    EXPECT_EQ(tile->active(), key == "intro");
  }
}

// By the pointer, and by the one action a screen reader offers on a tile (it is checkable, so "toggle").
TEST_F(LibraryDialogTest, AScenarioTileOpensItAndClosesTheDialog) {
  start({"scenario"});
  struct Case {
    const char* name;
    const char* tile;
    std::function<void(QWidget&)> press;
  };
  // An assertion that fails inside a press function returns from that function only; the checks
  // after the call then report that the scenario did not open.
  const Case cases[] = {
      {"pointer", "domino", [this](QWidget& tile) { click(&tile); }},
      {"assistive technology's action", "glass",
       [this](QWidget& tile) {
         QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&tile);
         ASSERT_NE(face, nullptr);
         ASSERT_NE(face->actionInterface(), nullptr);
         const QStringList actions = face->actionInterface()->actionNames();
         ASSERT_FALSE(actions.isEmpty());
         face->actionInterface()->doAction(actions.front());
         settle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("library");
    QWidget* tile = part(("tile_" + std::string(c.tile)).c_str());
    ASSERT_NE(tile, nullptr);
    c.press(*tile);
    // The dialog may close some time after the press, so the wait allows up to 20000 before it
    // gives up.
    EXPECT_TRUE(waitUntil([&] { return !dialogOpen(); }, 20000));
    EXPECT_EQ(shell().activeScenario(), std::optional<std::string>(c.tile));
    std::string name;
    shell().withController([&](SandboxController& ctl) { name = ctl.live().name; });
    EXPECT_EQ(name, lookupText(scenarioNameKey(*parseScenario(c.tile)), Language::tr));
  }
}

TEST_F(LibraryDialogTest, AStructureInsertsIntoTheSceneInBuildMode) {
  start({"structure"});
  shell().chooseScenario("empty");
  // The count is taken from the empty scene, before the insertion, so any increase comes from the
  // tower.
  const int before = shell().currentStatus()->objects;
  open("library");
  click(part("tab_structures"));
  auto* tower = part("structure_tower");
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->accessibleName().toStdString(), lookupText("tower", Language::tr));
  click(tower);
  EXPECT_FALSE(dialogOpen());
  // Objects are waited for, since the status need not show them as soon as the dialog has closed.
  ASSERT_TRUE(waitUntil([&] { return shell().currentStatus()->objects > before; }));
  EXPECT_EQ(shell().currentStatus()->mode, Mode::build);
  EXPECT_EQ(shell().view().inspectorTab, shell::InspectorTab::build);
  EXPECT_TRUE(shell().view().mobilePanelOpen);
}

TEST_F(LibraryDialogTest, AVeryNarrowDialogShowsTwoTilesPerRow) {
  start({"narrow"});
  auto& dialog = open("library");
  auto* library = qobject_cast<LibraryDialog*>(&dialog);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->tiles()->columns(), 4);
  // The dialog is resized directly while the main window keeps its size, which takes the grid from
  // four columns to two.
  dialog.resize(640, 560);
  EXPECT_EQ(library->tiles()->columns(), 2);
}

}  // namespace
}  // namespace molvar::dialogs
