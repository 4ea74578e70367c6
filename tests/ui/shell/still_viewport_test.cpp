// A still scene is not redrawn: paused with nothing moving, the viewport asks Qt for no frame however
// long the event loop turns, and a paint that Qt makes of its own (an expose) shows the picture it has
// without drawing it again; playing brings the frames back, and pausing lets them stop. Frames are
// counted, never timed.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "controller/sandbox_controller.h"
#include "render/render_stage.h"
#include "support/shell_fixture.h"
#include "ui/shell/stage_view.h"

namespace molvar::shell {
namespace {

using testing::ShellWindow;
using testing::waitUntil;

constexpr int kTurns = 300;  // event-loop turns a still viewport sits through
constexpr int kExposes = 12;

TEST(StillViewport, AsksForNoFrameWhilePausedAndStillAndForFramesAgainOncePlaying) {
  ShellWindow w = testing::startShell({"still-viewport"});
  AppShell& shell = *w.shell;
  StageView& view = shell.stage();
  RenderStage* stage = view.attachedStage();
  ASSERT_NE(stage, nullptr);
  shell.withController([](SandboxController& controller) { controller.play(false); });
  // The window's layout settles over the first turns after the start (a resize draws again); from
  // then on nothing changes.
  ASSERT_TRUE(waitUntil([&] { return view.waitingForChange(); }));
  for (int i = 0; i < kTurns; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(waitUntil([&] { return view.waitingForChange(); }));

  const long long scheduled = view.framesScheduled();
  const long long rendered = stage->renderedFrames();
  for (int i = 0; i < kTurns; ++i) QCoreApplication::processEvents();
  for (int i = 0; i < kExposes; ++i) view.repaint();
  EXPECT_EQ(view.framesScheduled(), scheduled);
  EXPECT_EQ(stage->renderedFrames(), rendered);
  EXPECT_TRUE(view.waitingForChange());

  shell.togglePlay();
  ASSERT_TRUE(waitUntil([&] { return view.framesScheduled() > scheduled + 10; }));
  EXPECT_FALSE(view.waitingForChange());

  shell.togglePlay();
  ASSERT_TRUE(waitUntil([&] { return view.waitingForChange(); }));
  w.close();
}

TEST(StillViewport, AnOperationOnAStillSceneDrawsItAgain) {
  ShellWindow w = testing::startShell({"still-viewport-change"});
  AppShell& shell = *w.shell;
  StageView& view = shell.stage();
  RenderStage* stage = view.attachedStage();
  ASSERT_NE(stage, nullptr);
  shell.withController([](SandboxController& controller) { controller.play(false); });
  ASSERT_TRUE(waitUntil([&] { return view.waitingForChange(); }));
  const long long rendered = stage->renderedFrames();

  shell.withController([](SandboxController& controller) { controller.setEnvironment(Environment::night); });
  ASSERT_TRUE(waitUntil([&] { return stage->renderedFrames() > rendered; }));
  ASSERT_TRUE(waitUntil([&] { return view.waitingForChange(); }));
  w.close();
}

}  // namespace
}  // namespace molvar::shell
