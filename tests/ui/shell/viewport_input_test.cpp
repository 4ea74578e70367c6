// The viewport's input on the real window: Qt's pointer, wheel, key and touch events on the drawing
// surface reach the controller's tools and the camera as a user's hand would send them.
#include <gtest/gtest.h>

#include <cmath>

#include <QPointingDevice>
#include <QTest>

#include "controller/tool_rules.h"
#include "render/logic/gizmo_logic.h"
#include "support/shell_fixture.h"
#include "ui/shell/pointer_buttons.h"
#include "ui/shell/stage_view.h"

namespace molvar::shell {
namespace {

using testing::openShell;
using testing::waitForStart;
using testing::waitUntil;

class ViewportInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drawn at the lightest quality in a smaller window: what is checked is where the input moves the
    // camera and the pieces, not the picture, and every frame a loaded machine draws faster is a shorter
    // wait.
    window_ = testing::startShell({"viewportInput",
                                   [](LocalStorage& storage) {
                                     Preferences prefs = defaultPreferences();
                                     prefs.quality = Quality::economy;
                                     ASSERT_TRUE(storage.storePreferences(prefs));
                                   },
                                   {1024, 640}});
    ASSERT_TRUE(window_.shell->controller() && !window_.shell->view().startFailed);
    // Picking sees the meshes where the last frame drew them, from where the camera is then: wait until
    // the layout and the camera have settled, so that a point found now still shows the same piece when
    // it is clicked, however slowly a loaded machine draws.
    ASSERT_TRUE(settled());
  }

  // Whether the layout and the camera have come to rest: the viewport found its picture current and
  // waits for a change. The shell's clock moves one frame per frame drawn, so the camera's damping
  // settles within a number of frames that does not depend on how fast the machine draws them.
  bool settled() {
    return waitUntil([&] { return view().waitingForChange(); });
  }
  void TearDown() override { window_.close(); }

  AppShell& shell() { return *window_.shell; }
  StageView& view() { return shell().stage(); }
  SandboxController& controller() { return *shell().controller(); }

  // The first point of a coarse sweep of the surface's middle that shows the piece with `wanted`, or any
  // piece when nothing is asked; its piece id through `id`.
  std::optional<QPoint> pointOnAPiece(std::string* id = nullptr,
                                      const std::function<bool(const Piece&)>& wanted = {}) {
    std::optional<QPoint> found;
    const QSize size = view().size();
    shell().withController([&](SandboxController& c) {
      for (int y = size.height() / 5; y < size.height() * 4 / 5 && !found; y += 10) {
        for (int x = size.width() / 5; x < size.width() * 4 / 5 && !found; x += 10) {
          const auto hit = c.pick(x, y);
          const std::optional<Piece> piece = hit ? c.physics().read(hit->id) : std::nullopt;
          if (!piece || (wanted && !wanted(*piece))) continue;
          found = QPoint(x, y);
          if (id) *id = hit->id;
        }
      }
    });
    return found;
  }

  std::vector<std::string> selected() { return shell().currentStatus()->selected; }

  testing::ShellWindow window_;
};

TEST_F(ViewportInput, AClickSelectsAndShiftAddsButOtherButtonsDoNot) {
  std::string first;
  const auto at = pointOnAPiece(&first);
  ASSERT_TRUE(at);
  QTest::mouseClick(&view(), Qt::RightButton, Qt::NoModifier, *at);
  QTest::mouseClick(&view(), Qt::MiddleButton, Qt::NoModifier, *at);
  EXPECT_TRUE(selected().empty());

  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, *at);
  EXPECT_EQ(selected(), std::vector<std::string>{first});
  std::string second;
  const auto other = pointOnAPiece(&second, [&](const Piece& piece) { return piece.id != first; });
  ASSERT_TRUE(other);
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::ShiftModifier, *other);
  EXPECT_EQ(selected(), (std::vector<std::string>{first, second}));
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::ShiftModifier, *at);
  EXPECT_EQ(selected(), std::vector<std::string>{second});
}

TEST(PointerButtons, OnlyTheLeftRightAndMiddleButtonsMeanAnythingOnTheStage) {
  struct Case {
    const char* name;
    Qt::MouseButton button;
    std::optional<PointerButton> meant;
  };
  const Case cases[] = {
      {"left", Qt::LeftButton, PointerButton::left},       {"right", Qt::RightButton, PointerButton::right},
      {"middle", Qt::MiddleButton, PointerButton::middle}, {"back", Qt::BackButton, std::nullopt},
      {"forward", Qt::ForwardButton, std::nullopt},        {"task", Qt::TaskButton, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pointerButtonOf(c.button), c.meant);
  }
}

TEST_F(ViewportInput, ABackOrForwardButtonNeitherSelectsNorStrikes) {
  const auto at = pointOnAPiece();
  ASSERT_TRUE(at);
  for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
    QTest::mouseClick(&view(), button, Qt::NoModifier, *at);
    EXPECT_TRUE(selected().empty());
  }
  shell().withController([](SandboxController& c) { c.setTool(Tool::impact); });
  const std::size_t undoPoints = controller().history().undoable().size();
  for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
    QTest::mouseClick(&view(), button, Qt::NoModifier, *at);
  }
  EXPECT_EQ(controller().history().undoable().size(),
            undoPoints);  // a strike would have recorded an undo point first
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, *at);
  EXPECT_EQ(controller().history().undoable().size(), undoPoints + 1);  // while the left button still strikes
}

TEST_F(ViewportInput, ARightDragOrbits) {
  const Vec3 before = controller().render().camera().camera().position;
  const QPoint middle(view().width() / 2, view().height() / 2);
  QTest::mousePress(&view(), Qt::RightButton, Qt::NoModifier, middle);
  for (int step = 1; step <= 10; ++step) {
    QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(step * 12, 0)),
                     view().mapToGlobal(QPointF(middle + QPoint(step * 12, 0))), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &move);
  }
  QTest::mouseRelease(&view(), Qt::RightButton, Qt::NoModifier, middle + QPoint(120, 0));
  ASSERT_TRUE(
      waitUntil([&] { return glm::length(controller().render().camera().camera().position - before) > 1; }));
  EXPECT_TRUE(selected().empty());
}

// From the settled camera of the start, since an orbit's damping takes a hundred frames to come to rest.
TEST_F(ViewportInput, TheWheelZoomsIn) {
  const QPoint middle(view().width() / 2, view().height() / 2);
  const CameraRig& rig = controller().render().camera();
  const double distance = glm::length(rig.camera().position - rig.orbit().target);
  // Three notches away from the user zoom in.
  QWheelEvent wheel(QPointF(middle), view().mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 3 * 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&view(), &wheel);
  ASSERT_TRUE(
      waitUntil([&] { return glm::length(rig.camera().position - rig.orbit().target) < distance - 0.5; }));
}

TEST_F(ViewportInput, TheFreeCameraFliesWhileAKeyIsHeld) {
  shell().withController([](SandboxController& c) { c.setCamera(CameraMode::free); });
  view().setFocus();
  const Vec3 before = controller().render().camera().camera().position;
  QTest::keyPress(&view(), Qt::Key_W);
  ASSERT_TRUE(
      waitUntil([&] { return glm::length(controller().render().camera().camera().position - before) > 1; }));
  QTest::keyRelease(&view(), Qt::Key_W);
  EXPECT_TRUE(waitUntil([&] { return !controller().render().camera().keyHeld("KeyW"); }));
}

TEST_F(ViewportInput, AGrabFollowsThePointerAndEndsWhenTheWindowLosesFocus) {
  shell().withController([](SandboxController& c) { c.setTool(Tool::grab); });
  const auto at = pointOnAPiece(nullptr, [](const Piece& piece) { return piece.kind == BodyKind::dynamic; });
  ASSERT_TRUE(at);
  QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, *at);
  ASSERT_TRUE(controller().pointerTools().grabPlane());
  EXPECT_FALSE(controller().render().camera().navigating());
  const QPoint far = *at + QPoint(0, -4000);
  QMouseEvent move(QEvent::MouseMove, QPointF(far), view().mapToGlobal(QPointF(far)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view(), &move);
  const Vec3 target = (*controller().physics().grabTarget());
  EXPECT_LE(target.y, kGrabHigh.y);

  QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(&view(), &lost);
  EXPECT_FALSE(controller().pointerTools().grabPlane());
  EXPECT_FALSE(controller().physics().grabbing());
  EXPECT_TRUE(controller().render().camera().navigating());
}

TEST_F(ViewportInput, ATapSelectsAPieceOnATouchScreen) {
  std::string id;
  const auto at = pointOnAPiece(&id);
  ASSERT_TRUE(at);
  // Delivered straight to the drawing surface, as the window would hand them on: the test's display may
  // hold other windows where this one is.
  QPointingDevice* screen = QTest::createTouchDevice();
  const QPointF local(*at);
  const QPointF global = view().mapToGlobal(local);
  QTouchEvent begin(QEvent::TouchBegin, screen, Qt::NoModifier,
                    {QEventPoint(0, QEventPoint::Pressed, local, global)});
  QCoreApplication::sendEvent(&view(), &begin);
  QTouchEvent end(QEvent::TouchEnd, screen, Qt::NoModifier,
                  {QEventPoint(0, QEventPoint::Released, local, global)});
  QCoreApplication::sendEvent(&view(), &end);
  EXPECT_EQ(selected(), std::vector<std::string>{id});
}

TEST_F(ViewportInput, TwoFingersSpreadingApartZoomIn) {
  const CameraRig& rig = controller().render().camera();
  const double distance = glm::length(rig.camera().position - rig.orbit().target);
  QPointingDevice* screen = QTest::createTouchDevice();
  const QPointF middle(view().width() / 2.0, view().height() / 2.0);
  const auto fingers = [&](QEvent::Type type, double apart, QEventPoint::State state) {
    const QPointF a = middle - QPointF(apart, 0);
    const QPointF b = middle + QPointF(apart, 0);
    QTouchEvent event(
        type, screen, Qt::NoModifier,
        {QEventPoint(0, state, a, view().mapToGlobal(a)), QEventPoint(1, state, b, view().mapToGlobal(b))});
    QCoreApplication::sendEvent(&view(), &event);
  };
  fingers(QEvent::TouchBegin, 40, QEventPoint::Pressed);
  fingers(QEvent::TouchUpdate, 80, QEventPoint::Updated);
  fingers(QEvent::TouchEnd, 80, QEventPoint::Released);
  ASSERT_TRUE(
      waitUntil([&] { return glm::length(rig.camera().position - rig.orbit().target) < distance - 0.5; }));
  EXPECT_TRUE(selected().empty());  // two fingers are no tap
}

TEST_F(ViewportInput, AGizmoDragMovesTheSelectionAndSwallowsTheNextClick) {
  shell().withController([](SandboxController& c) { c.setMode(Mode::build); });
  // A loose cube beside the tower, with room to move.
  std::string id;
  const auto at = pointOnAPiece(&id, [](const Piece& piece) { return piece.shape == Shape::cube; });
  ASSERT_TRUE(at);
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, *at);
  ASSERT_EQ(selected(), std::vector<std::string>{id});
  ASSERT_TRUE(controller().render().gizmoAttached());
  ASSERT_TRUE(settled());

  // The x handle, most of the way out from the pivot.
  const PerspectiveCamera& camera = controller().render().camera().camera();
  const Vec3 pivot = controller().render().pivot().position;
  const Vec3 onHandle = pivot + Vec3(0.8 * gizmoHandleLength(camera, pivot), 0, 0);
  const auto grip = screenPoint(camera, onHandle, view().width(), view().height());
  const auto further = screenPoint(camera, onHandle + Vec3(1, 0, 0), view().width(), view().height());
  ASSERT_TRUE(grip && further);
  const double before = (*controller().physics().read(id)).position.x;
  const QPoint from(std::lround(grip->x), std::lround(grip->y));
  const QPoint to(std::lround(further->x), std::lround(further->y));
  QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_TRUE(controller().buildSession().transforming());
  QMouseEvent move(QEvent::MouseMove, QPointF(to), view().mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view(), &move);
  QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_FALSE(controller().buildSession().transforming());
  const double after = (*controller().physics().read(id)).position.x;
  EXPECT_GT(after, before + 0.5);
  EXPECT_NEAR(after * 4, std::round(after * 4), 1e-4);  // on the 0.25 m snap

  // Letting go of the handle must not also click what lies under it: a click within the quiet spell is
  // ignored, one after it is not.
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, QPoint(view().width() / 2, 4));
  EXPECT_EQ(selected(), std::vector<std::string>{id});
  window_.clock->advance(static_cast<long long>(std::ceil(kClickSuppression)) + 1);
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, QPoint(view().width() / 2, 4));
  EXPECT_TRUE(selected().empty());
}

TEST_F(ViewportInput, PlacingFollowsThePointerAndAClickPlaces) {
  const int pieces = shell().currentStatus()->objects;
  shell().withController([](SandboxController& c) { c.place(Shape::cube); });
  // The floor in front of the scene: low in the middle of the view.
  const QPoint floor(view().width() / 2, view().height() * 9 / 10);
  QTest::mouseMove(&view(), floor);
  ASSERT_TRUE(waitUntil([&] { return controller().buildSession().ghost().has_value(); }));
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, floor);
  ASSERT_TRUE(waitUntil([&] { return shell().currentStatus()->objects == pieces + 1; }));
  EXPECT_FALSE(controller().buildSession().placement());
  EXPECT_EQ(selected().size(), 1u);
}

}  // namespace
}  // namespace molvar::shell
