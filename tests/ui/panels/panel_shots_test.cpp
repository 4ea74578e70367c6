// Pictures of the panels in the real window, for looking at them: run with MOLVAR_PANEL_SHOTS=FOLDER.
// Without it the test is skipped.
#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "scene/builders/scenarios.h"
#include "scene/pieces.h"
#include "support/shell_fixture.h"
#include "ui/shell/inspector_frame.h"
#include "ui/shell/stage_view.h"
#include "ui/widgets/disclosure_button.h"

namespace molvar::testing {
namespace {

using shell::InspectorTab;

// Saves the whole window as name.png in the folder. The wait for the stage to come to rest is
// bounded at 60 seconds and its outcome is not asserted, so a viewport that never settles still
// yields a picture.
void shoot(ShellWindow& w, const std::filesystem::path& folder, const std::string& name) {
  // Let the viewport draw the new state until its picture is at rest.
  waitUntil([&] { return w.shell->stage().waitingForChange(); }, 60000);
  // Layout and repaint requests are posted events in Qt; delivering them first lets grab() render
  // the widgets in their final geometry rather than the one before the last change.
  QCoreApplication::sendPostedEvents();
  w.window->grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

TEST(PanelShots, EveryPanelAtTwoWidths) {
  const char* out = std::getenv("MOLVAR_PANEL_SHOTS");
  // GTEST_SKIP returns from the test, so below this line the variable is known to be set.
  if (!out) GTEST_SKIP() << "set MOLVAR_PANEL_SHOTS to a folder";
  const std::filesystem::path folder(out);
  std::filesystem::create_directories(folder);
  // Each size gets a shell and a store folder of its own, so nothing stored at one width shapes
  // the pictures of the other. The tag is the width and leads the file names, as in
  // 1440-scene.png.
  for (const QSize size : {QSize(1440, 900), QSize(1000, 800)}) {
    const std::string tag = std::to_string(size.width());
    shell::AppShellOptions options;
    options.storeFolder = freshFolder(("shots" + tag).c_str());
    ShellWindow w = openShell(std::move(options), size);
    ASSERT_TRUE(waitForStart(*w.shell));
    auto act = [&](const std::function<void(SandboxController&)>& work) { w.shell->withController(work); };
    shoot(w, folder, tag + "-scene");
    QTest::mouseClick(w.shell->findChild<widgets::DisclosureButton*>("lightingToggle"), Qt::LeftButton);
    shoot(w, folder, tag + "-scene-lighting");

    std::string block;
    // The loop runs to the end, so the last unbroken block of the scene is the one selected.
    for (const Piece& piece : w.shell->controller()->live().pieces) {
      if (piece.shape == Shape::block && !piece.fragment) block = piece.id;
    }
    act([&](SandboxController& c) { c.setSelection({block}); });
    shoot(w, folder, tag + "-object-block");

    // The pieces are copied before the selection changes, and the scene must hold at least three
    // of them for these indexes.
    act([&](SandboxController& c) {
      const std::vector<Piece> pieces = c.live().pieces;
      c.setSelection({pieces[0].id, pieces[1].id, pieces[2].id});
    });
    shoot(w, folder, tag + "-object-three");

    SceneDocument doc = makeScene(Scenario::intro, "shots");
    // The starting scene has no broken piece at hand, so a glass shard is added to a document and
    // loaded, which gives the object panel its fragment form to show.
    PieceOverrides shard;
    shard.fragment = Fragment{"broken", 0, Shape::cube, {1, 1, 1}};
    shard.size = Vec3{0.4, 0.4, 0.4};
    shard.material = Material::glass;
    doc.pieces.push_back(makePiece(Shape::cube, {3.5, 0.3, 2.5}, shard));
    const std::string id = doc.pieces.back().id;
    act([&](SandboxController& c) {
      c.load(doc);
      c.setSelection({id});
    });
    shoot(w, folder, tag + "-object-fragment");
    act([&](SandboxController& c) { c.setSelection({}); });
    // Clearing the selection outside build mode sends the inspector back to the scene tab, so the
    // object tab is opened by hand to picture its empty state.
    QTest::mouseClick(w.shell->findChild<QAbstractButton*>("tab_object"), Qt::LeftButton);
    shoot(w, folder, tag + "-object-empty");

    w.shell->changeMode(Mode::build);
    act([&](SandboxController& c) {
      const std::vector<Piece> pieces = c.live().pieces;
      c.setSelection({pieces[0].id, pieces[1].id});
    });
    QTest::mouseClick(w.shell->findChild<QPushButton*>("module_cube"), Qt::LeftButton);
    shoot(w, folder, tag + "-build");
    w.close();
  }
}

// A moving piece's velocity and spin, the widest read-outs the object panel shows, in both languages and
// at the largest and smallest window.
TEST(PanelShots, MovingPieceReadouts) {
  const char* out = std::getenv("MOLVAR_PANEL_SHOTS");
  if (!out) GTEST_SKIP() << "set MOLVAR_PANEL_SHOTS to a folder";
  const std::filesystem::path folder(out);
  std::filesystem::create_directories(folder);
  for (const Language language : {Language::tr, Language::en}) {
    for (const QSize size : {QSize(1440, 900), QSize(1100, 800), QSize(780, 560)}) {
      const std::string tag = std::string(keyOf(language)) + "-" + std::to_string(size.width());
      shell::AppShellOptions options;
      options.storeFolder = freshFolder(("moving" + tag).c_str());
      options.systemLanguage = [language] { return language; };
      ShellWindow w = openShell(std::move(options), size);
      ASSERT_TRUE(waitForStart(*w.shell));
      // The piece is shown at rest first and then moving, as when a selected piece is struck.
      SceneDocument doc = makeScene(Scenario::intro, "moving");
      doc.pieces.push_back(makePiece(Shape::cube, {3.5, 4, 2.5}));
      const std::string id = doc.pieces.back().id;
      // Writes the velocities into the shared document and loads it again. The piece keeps its id
      // through every reload, which is why the same id can be selected each time.
      const auto showMoving = [&](Vec3 linear, Vec3 angular) {
        doc.pieces.back().linear = linear;
        doc.pieces.back().angular = angular;
        w.shell->withController([&](SandboxController& c) {
          c.load(doc);
          c.setSelection({id});
        });
      };
      showMoving({}, {});
      // Only the 780 wide window comes here: its inspector is folded away and must be opened
      // before the tab can be clicked.
      if (size.width() < 1000) {
        if (auto* toggle = w.shell->findChild<QAbstractButton*>("inspectorToggle"))
          QTest::mouseClick(toggle, Qt::LeftButton);
      }
      QTest::mouseClick(w.shell->findChild<QAbstractButton*>("tab_object"), Qt::LeftButton);
      // The physics rows are at the foot of the panel.
      for (QScrollArea* scroll : w.shell->findChildren<QScrollArea*>()) {
        if (scroll->isVisible())
          scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      }
      shoot(w, folder, tag + "-resting");
      // Two digits before the point first, then three, so the pictures show how the rows cope as
      // the numbers widen.
      showMoving({-12.3, -10.4, -11.6}, {-38.1, -27.5, -33.9});
      shoot(w, folder, tag + "-moving");
      showMoving({-212.3, -210.4, -211.6}, {-338.1, -327.5, -333.9});
      shoot(w, folder, tag + "-fast");
      w.close();
    }
  }
}

}  // namespace
}  // namespace molvar::testing
