// simulate: steps a scene file for some simulated seconds and prints where every piece ended up.
#include <cmath>
#include <iostream>

#include "command.h"
#include "physics/physics_world.h"
#include "scene/scene_json.h"
#include "scene/storage/scene_file.h"

namespace molvar::cli {
namespace {

// An hour of simulated time is 216000 steps; more is surely a typing slip.
constexpr double kMostSeconds = 3600;

OrderedJson pieceState(const Piece& piece) {
  OrderedJson json = OrderedJson::object();
  json["id"] = piece.id;
  json["position"] = toJson(piece.position);
  json["rotation"] = toJson(piece.rotation);
  json["linear"] = toJson(piece.linear);
  json["angular"] = toJson(piece.angular);
  json["sleeping"] = piece.sleeping.value_or(false);
  return json;
}

const CommandRegistration simulateCommand{{
    "simulate",
    "FILE --seconds S",
    "load a scene file, play it for S simulated seconds in whole 1/60 s steps and print every piece's "
    "pose, velocities and sleep as JSON",
    [](Arguments args, std::ostream& out) {
      expectArgumentCount(args, 3, 3, "simulate", "FILE --seconds S");
      if (args[1] != "--seconds") throw UsageError("simulate takes FILE --seconds S");
      const double seconds = parseNumber(args[2], "seconds");
      if (!(seconds >= 0 && seconds <= kMostSeconds)) throw UsageError("seconds must be from 0 to 3600");
      const auto document = importSceneFile(args[0]);
      if (!document) {
        std::cerr << document.reason() << '\n';
        return kUsageStatus;
      }

      PhysicsWorld world;
      world.replaceWorld(document->pieces, document->bonds, document->gravity);
      world.playing = true;
      world.fault = [&world] { world.playing = false; };  // as the sandbox does: a lost body pauses the run
      // With a little slack, so that 0.5 s is 30 whole steps whatever the binary fraction of 1/60 does.
      const auto steps = static_cast<long long>(std::floor(seconds / kStepLength + 1e-9));
      for (long long i = 0; i < steps && world.playing; ++i) world.step();

      OrderedJson json = OrderedJson::object();
      json["steps"] = world.steps();
      json["pieces"] = OrderedJson::array();
      for (const Piece& piece : world.snapshot()) json["pieces"].push_back(pieceState(piece));
      out << json.dump(2) << '\n';
      return 0;
    },
}};

}  // namespace
}  // namespace molvar::cli
