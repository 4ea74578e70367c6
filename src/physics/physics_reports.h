// A physics listener made of functions, for the tools and benchmarks that only want one or two of the
// world's reports: each report calls its function, which does nothing until it is assigned.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "physics/physics_world.h"

namespace molvar {

struct PhysicsReports : PhysicsListener {
  std::function<void(const Piece&, const Pose&, const std::optional<Shard>&)> onAdded =
      [](const Piece&, const Pose&, const std::optional<Shard>&) {};
  std::function<void(const std::string&)> onRemoved = [](const std::string&) {};
  std::function<void(const ImpactEvent&)> onImpact = [](const ImpactEvent&) {};
  std::function<void()> onFault = [] {};

  void added(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) override {
    onAdded(piece, pose, shard);
  }
  void removed(const std::string& id) override { onRemoved(id); }
  void impact(const ImpactEvent& event) override { onImpact(event); }
  void fault() override { onFault(); }
};

}  // namespace molvar
