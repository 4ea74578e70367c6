// Pictures of the panels in the real window, for looking at them: run with MOLVAR_PANEL_SHOTS=FOLDER.
// Without it the test is skipped.
#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>
#include <QPushButton>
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

void shoot(ShellWindow& w, const std::filesystem::path& folder, const std::string& name) {
  // Let the viewport draw the new state until its picture is at rest.
  waitUntil([&] { return w.shell->stage().waitingForChange(); }, 60000);
  QCoreApplication::sendPostedEvents();
  w.window->grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

TEST(PanelShots, EveryPanelAtTwoWidths) {
  const char* out = std::getenv("MOLVAR_PANEL_SHOTS");
  if (!out) GTEST_SKIP() << "set MOLVAR_PANEL_SHOTS to a folder";
  const std::filesystem::path folder(out);
  std::filesystem::create_directories(folder);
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
    for (const Piece& piece : w.shell->controller()->live().pieces) {
      if (piece.shape == Shape::block && !piece.fragment) block = piece.id;
    }
    act([&](SandboxController& c) { c.setSelection({block}); });
    shoot(w, folder, tag + "-object-block");

    act([&](SandboxController& c) {
      const std::vector<Piece> pieces = c.live().pieces;
      c.setSelection({pieces[0].id, pieces[1].id, pieces[2].id});
    });
    shoot(w, folder, tag + "-object-three");

    SceneDocument doc = makeScene(Scenario::intro, "shots");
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

}  // namespace
}  // namespace molvar::testing
