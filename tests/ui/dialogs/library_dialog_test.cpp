#include <gtest/gtest.h>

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
  for (Scenario scenario : scenarioCatalogue()) {
    const std::string key(keyOf(scenario));
    SCOPED_TRACE(key);
    auto* tile = part<shell::SceneTile>(("tile_" + key).c_str());
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->accessibleName().isEmpty());
    EXPECT_EQ(tile->active(), key == "intro");
  }
}

TEST_F(LibraryDialogTest, AScenarioTileOpensItAndClosesTheDialog) {
  start({"scenario"});
  open("library");
  click(part(("tile_domino")));
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(shell().activeScenario(), std::optional<std::string>("domino"));
  std::string name;
  shell().withController([&](SandboxController& c) { name = c.live().name; });
  EXPECT_EQ(name, lookupText("domino", Language::tr));
}

TEST_F(LibraryDialogTest, AStructureInsertsIntoTheSceneInBuildMode) {
  start({"structure"});
  shell().chooseScenario("empty");
  const int before = shell().currentStatus()->objects;
  open("library");
  click(part("tab_structures"));
  auto* tower = part("structure_tower");
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->accessibleName().toStdString(), lookupText("tower", Language::tr));
  click(tower);
  EXPECT_FALSE(dialogOpen());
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
  dialog.resize(640, 560);
  EXPECT_EQ(library->tiles()->columns(), 2);
}

}  // namespace
}  // namespace molvar::dialogs
