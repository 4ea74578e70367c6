// A take: a session kept as what was done to the world rather than what the pieces did. It holds the
// scene the session started from, every change made to the physics world from outside its steps, each
// stamped with the number of steps taken before it, the wind and rate as the steps met them, the camera
// now and then, and the scene's settings as the session ended. Runs are bit-identical, so playing the
// changes at their steps on the start makes the same shards, debris and sounds on any machine that runs
// the same version of Molvar.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "physics/world_journal.h"
#include "scene/document.h"

namespace molvar {

inline constexpr std::string_view kTakeFormat = "molvar-take";
inline constexpr int kTakeVersion = 1;
inline constexpr std::string_view kTakeFileSuffix = ".molvar-take.json";
// The start may be as large as a scene file; the events of a long session fill the rest.
inline constexpr std::size_t kMaxTakeFileBytes = 16000000;
inline constexpr std::size_t kMaxTakeEvents = 400000;
// An hour of simulated time.
inline constexpr long long kMaxTakeSteps = 60LL * 60 * 60;

struct TakeEvent {
  enum class Kind {
    world,   // `change`, made on the world
    wind,    // `wind`, as the steps from here on meet it
    rate,    // `rate`, the playback rate from here on
    camera,  // `camera`, the view from here on
  };
  Kind kind = Kind::world;
  long long step = 0;  // steps taken before it
  WorldChange change;
  Vec3 wind{0, 0, 0};
  double rate = 1;
  SceneCamera camera;
};

struct Take {
  std::string version;  // the Molvar that recorded it
  SceneDocument start;
  long long steps = 0;  // steps the take lasts; every event's step is at most this
  std::vector<TakeEvent> events;
  // The scene's settings as the take ended (identity, camera, stage, light, rate); no pieces or bonds.
  SceneDocument end;
};

// The document a take ends in: the replayed world's pieces, bonds and gravity (as `live` holds them) with
// the scene settings the take ended with.
SceneDocument takeDocument(SceneDocument live, const SceneDocument& end);

}  // namespace molvar
