// The take recorder: the journal of a physics world while a take is recorded. It keeps every change
// with the count of steps taken before it, the wind and rate when a step meets them changed, and the
// camera at most every kViewEvery steps when it moved.
//
// A take must start from a world that its start document rebuilds exactly: the host loads `start` into
// the world, then sets the recorder as the world's journal, and takes it off before `finish`.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "takes/take.h"

namespace molvar {

// Steps between camera samples: six a simulated second, enough for a smooth path between them.
inline constexpr long long kViewEvery = 10;

class TakeRecorder : public WorldJournal {
 public:
  // `view` reads the camera as the viewer sees it; without it no camera is kept.
  TakeRecorder(SceneDocument start, std::string version, std::function<SceneCamera()> view = {});

  void change(const PhysicsWorld& world, const WorldChange& change) override;
  void stepping(const PhysicsWorld& world) override;

  long long steps() const { return take_.steps; }
  std::size_t events() const { return take_.events.size(); }
  // The take so far, ending with the scene's settings in `end` (its pieces and bonds are not kept).
  Take finish(const SceneDocument& end) const;

 private:
  void push(TakeEvent event);

  Take take_;
  std::function<SceneCamera()> view_;
  Vec3 wind_{0, 0, 0};
  double rate_ = 1;
  std::optional<SceneCamera> camera_;
};

}  // namespace molvar
