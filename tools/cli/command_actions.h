// The script of actions that simulate and render share: "T VERB OPERANDS…" arguments that act on the
// physics world at simulated times. Each verb is one row of `actionVerbs` in command_actions.cpp; adding
// a verb means adding a row.
#pragma once

#include <functional>
#include <string>

#include "command.h"
#include "physics/physics_world.h"

namespace molvar::cli {

// Repeated additions of 1/60 are not exact in binary; an action this close below a step's start acts then.
inline constexpr double kTimeSlack = 1e-9;

// What a running action acts on. Throws UsageError for a piece that is not (or no longer) in the world.
class ActionTarget {
 public:
  ActionTarget(PhysicsWorld& world, const std::string& action) : world_(world), action_(action) {}

  PhysicsWorld& world() { return world_; }
  // The id of a live piece.
  const std::string& piece(const std::string& id) {
    if (!world_.contains(id)) throw UsageError("action '" + action_ + "': no piece '" + id + "'");
    return id;
  }

 private:
  PhysicsWorld& world_;
  const std::string& action_;
};

using ActionRun = std::function<void(ActionTarget&)>;

struct Action {
  double time = 0;
  std::string text;
  ActionRun run;
};

// Reads one action of a run of `seconds` simulated seconds; throws UsageError.
Action parseAction(const std::string& text, double seconds);

}  // namespace molvar::cli
