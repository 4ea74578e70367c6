// What changes a physics world from outside its own steps, told to a journal before it happens, so that a
// run can be kept as the calls that made it and played again step for step on another world.
//
// Only the outermost call is told: the adds inside `replaceWorld`, the removal inside `clearDebris`, the
// splits and releases a `hit` or a step makes are what replaying the outer call makes again. The
// settings `playing`, `rate` and `wind` are plain values; a journal reads them at `stepping`, the only
// moment they act.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scene/document.h"

namespace molvar {

class PhysicsWorld;

struct WorldChange {
  enum class Kind {
    replaceWorld,   // pieces, bonds, value = gravity
    resumeClock,    // value = time, steps
    add,            // pieces[0]
    remove,         // id
    connect,        // bonds[0]
    releaseBonds,   // id, value = power (infinite: every bond)
    setGravity,     // value
    clearDebris,    //
    disposeShards,  //
    startGrab,      // id, vector = the picked point
    moveGrab,       // vector = target
    endGrab,        //
    impulse,        // id, vector = direction, value = strength, point
    hit,            // id, vector = direction, value = intensity, point
    split,          // id, vector = direction, value = power, point
    rename,         // id, name
  };
  Kind kind = Kind::add;
  std::string id{};
  std::string name{};
  std::vector<Piece> pieces{};
  std::vector<Bond> bonds{};
  Vec3 vector{0, 0, 0};
  std::optional<Vec3> point{};
  double value = 0;
  long long steps = 0;
};

class WorldJournal {
 public:
  virtual ~WorldJournal() = default;
  // Before the change is made, with the world as it stands.
  virtual void change(const PhysicsWorld& world, const WorldChange& change) = 0;
  // Before each step, with the world's fields as that step will read them.
  virtual void stepping(const PhysicsWorld& world) = 0;
};

}  // namespace molvar
