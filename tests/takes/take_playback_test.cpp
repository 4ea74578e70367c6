// A session recorded on the controller plays back, on another controller, into the same document byte
// for byte: from the start, after seeks forwards and back, and across a world rebuilt by an undo.
#include <gtest/gtest.h>

#include "base/version.h"
#include "controller/tool_fixtures.h"
#include "scene/builders/scenarios.h"
#include "scene/scene_json.h"
#include "takes/take_digest.h"
#include "takes/take_file.h"
#include "takes/take_session.h"

namespace molvar::testing {
namespace {

// The intro scene with a loose concrete block to strike and room to place beside it.
SceneDocument sessionScene() { return makeScene(Scenario::intro, "Take"); }

std::string firstBreakable(SandboxController& controller) {
  for (const Piece& piece : controller.physics().snapshot()) {
    if (piece.breakable && piece.kind == BodyKind::dynamic) return piece.id;
  }
  return {};
}

// The first shard, or the first whole piece, live.
std::string firstPiece(SandboxController& controller, bool shard) {
  for (const Piece& piece : controller.physics().snapshot()) {
    if (piece.fragment.has_value() == shard) return piece.id;
  }
  return {};
}

struct Recorded {
  Take take;
  std::string live;  // the live document's scene file text as the session ended
  long long undoStep = 0;
};

// Hits, renames of a shard and of a whole piece, a placement, an undo and a rate change, with frames
// between them.
Recorded recordSession() {
  ControllerRig rig(sessionScene());
  rig->play(true);
  rig.frames(20);
  auto session = TakeSession::start(*rig);
  EXPECT_TRUE(session.ok()) << session.reason();
  rig.frames(15);
  rig->setTool(Tool::impact);
  const std::string target = firstBreakable(*rig);
  EXPECT_FALSE(target.empty());
  pressOn(rig, target);
  rig.frames(40);
  rig->setRate(2);
  rig.frames(30);
  rig->place(Shape::cube);
  const glm::dvec2 ground = pixelOf(rig, {6, 0, 6});
  pressAt(rig, std::nullopt, false, PointerButton::left, ground.x, ground.y);
  rig->play(true);
  rig.frames(25);
  rig->setTool(Tool::impact);
  pressOn(rig, firstBreakable(*rig));
  rig.frames(30);
  Recorded out;
  out.undoStep = (*session)->recorder().steps();
  rig->undo();
  rig->play(true);
  rig.frames(30);
  // A shard's name is all of it the user may edit; it must play back as well as the cut that made it.
  // After the undo, whose rebuild would carry the names along.
  const std::string shard = firstPiece(*rig, true);
  EXPECT_FALSE(shard.empty());
  const auto renamed = [](const char* name) {
    PieceEdit edit;
    edit.name = name;
    return edit;
  };
  rig->edit(shard, renamed("Kıymık"));
  // A whole piece's edit is refused while it overlaps another, and which piece lies first depends on the
  // placed cube's fresh id: rename the first whole piece that takes it.
  for (const Piece& piece : rig->physics().snapshot()) {
    if (piece.fragment.has_value()) continue;
    rig->edit(piece.id, renamed("Zemin"));
    if (rig->physics().read(piece.id)->name == "Zemin") break;
  }
  rig->play(true);
  rig.frames(5);
  rig->setRate(0.5);
  rig.frames(20);
  out.take = (*session)->finish();
  out.live = sceneFileText(rig->live());
  EXPECT_NE(out.live.find("Kıymık"), std::string::npos);
  EXPECT_NE(out.live.find("Zemin"), std::string::npos);
  return out;
}

// A controller that has shown another scene first, as the window has, then plays the take.
struct Playback {
  ControllerRig rig{makeScene(Scenario::domino, "Before")};
  std::shared_ptr<const Take> take;
  TakePlayer player;
  explicit Playback(const Take& recorded) : take(std::make_shared<const Take>(recorded)), player(take) {
    rig->load(take->start);
    rig->act([&](PhysicsWorld& world) { player.rewind(world); });
  }
  std::string document() { return sceneFileText(takeEndDocument(*rig, *take)); }
};

TEST(TakePlayback, ASessionPlaysBackIntoTheSameDocument) {
  const Recorded recorded = recordSession();
  ASSERT_GT(recorded.take.steps, 100);
  // Through the file, as another machine would get it.
  const auto read = takeFromText(takeFileText(recorded.take), kVersion);
  ASSERT_TRUE(read.ok()) << read.reason();
  Playback playback(*read);
  playback.rig->act([&](PhysicsWorld& world) { playback.player.playTo(world, read->steps); });
  EXPECT_TRUE(playback.player.ended());
  EXPECT_EQ(playback.document(), recorded.live);
  EXPECT_EQ(documentDigest(takeEndDocument(*playback.rig, *read)), sha256Hex(recorded.live));
}

TEST(TakePlayback, SeeksForwardsAndBackEndInTheSameDocument) {
  const Recorded recorded = recordSession();
  const long long length = recorded.take.steps;
  struct Case {
    const char* name;
    std::vector<long long> seeks;
  };
  const Case cases[] = {
      {"to the middle, then on", {length / 2, length}},
      {"to the end, back to a quarter, then on", {length, length / 4, length}},
      {"past the undo's rebuild, back just after it, then on", {length - 5, recorded.undoStep + 3, length}},
      {"back to the very start, then on", {length / 3, 0, length}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Playback playback(recorded.take);
    for (const long long step : c.seeks) {
      playback.rig->act([&](PhysicsWorld& world) { playback.player.seek(world, step); });
      EXPECT_EQ(playback.player.position(), step);
    }
    EXPECT_EQ(playback.document(), recorded.live);
  }
}

TEST(TakePlayback, PlayingOnRealTimeFollowsTheRecordedRate) {
  const Recorded recorded = recordSession();
  Playback playback(recorded.take);
  // The take starts at rate 1: half a second of real time plays thirty steps.
  const auto advance = [&] {
    playback.rig->act([&](PhysicsWorld& world) { playback.player.advance(world, 1.0 / 60); });
  };
  for (int i = 0; i < 30; ++i) advance();
  EXPECT_NEAR(static_cast<double>(playback.player.position()), 30, 1);
  while (!playback.player.ended()) advance();
  EXPECT_EQ(playback.document(), recorded.live);
}

// A take of `seconds` at 60 frames a second, a strike every five seconds and the camera always moving:
// its file's size.
std::size_t takeFileSize(int seconds, long long& steps) {
  ControllerRig rig(sessionScene());
  rig->play(true);
  auto session = TakeSession::start(*rig);
  EXPECT_TRUE(session.ok());
  if (!session.ok()) return 0;
  rig->setTool(Tool::impact);
  for (int second = 0; second < seconds; ++second) {
    if (second % 5 == 0) {
      const std::string target = firstBreakable(*rig);
      if (!target.empty()) pressOn(rig, target);
    }
    for (int frame = 0; frame < 60; ++frame) {
      rig->navigate(camera_input::Press{PointerButton::left, false});
      rig->navigate(camera_input::Move{2, 0});
      rig->navigate(camera_input::Release{});
      rig.frames(1);
    }
  }
  const Take take = (*session)->finish();
  steps = take.steps;
  return takeFileText(take).size();
}

// Two minutes stay under 250 kB, the long form; the everyday one records twenty seconds and holds them
// to the same share of it.
TEST(TakePlayback, TwentySecondsStayWithinTheirShareOfTwoMinutesSize) {
  long long steps = 0;
  const std::size_t size = takeFileSize(20, steps);
  EXPECT_GT(steps, 60 * 18);
  EXPECT_LT(size, 250u * 1000 * 20 / 120);
}

TEST(LongTakePlayback, ATakeOfMinutesStaysSmall) {
  long long steps = 0;
  const std::size_t size = takeFileSize(120, steps);
  EXPECT_GT(steps, 60 * 110);
  EXPECT_LT(size, 250u * 1000);
}

}  // namespace
}  // namespace molvar::testing
