// simulate: steps a scene file for some simulated seconds, acting on it as a script of actions says, and
// prints where every piece ended up and which bonds still hold.
//
// An action is one argument "T VERB OPERANDS…": it acts before the first step that starts at or after
// T simulated seconds (an action at the very end acts after the last step). Actions at the same time act
// in the order given. The verbs are those of command_actions.h.
//
// With --trace ID the output is JSON lines: the traced piece's pose and velocities before the first step
// and after every step (until it is removed), then the summary on one line.
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "command.h"
#include "command_actions.h"
#include "physics/physics_world.h"
#include "scene/scene_json.h"
#include "scene/storage/result.h"
#include "scene/storage/scene_file.h"

namespace molvar::cli {
namespace {

// An hour of simulated time is 216000 steps; more is surely a typing slip.
constexpr double kMostSeconds = 3600;
constexpr const char* kUsage = "FILE --seconds S [--act \"T VERB OPERANDS\"]... [--trace ID]";
// The run stopped because the engine lost a body: what was printed is the state at that step, not the
// outcome the run was asked for.
constexpr int kFaultStatus = 1;

struct SimulateOptions {
  std::string file;
  double seconds = 0;
  std::vector<std::string> actions;
  std::optional<std::string> trace;
};

const Syntax kSyntax{
    {{"FILE", "the scene file"}},
    {{"--seconds", "S", "simulated seconds to play (0 to 3600)", 1, false, true},
     {"--act", "\"T VERB OPERANDS\"", "an action at T seconds (repeatable)", 1, true},
     {"--trace", "ID", "print this piece's state after every step as JSON lines", 1, false, true}},
};

SimulateOptions parseOptions(const CommandLine& line) {
  SimulateOptions options;
  options.file = line.words()[0];
  const auto seconds = line.value("--seconds");
  if (!seconds) throw UsageError(std::string("simulate takes ") + kUsage);
  options.seconds = parseNumber(*seconds, "seconds");
  if (!(options.seconds >= 0 && options.seconds <= kMostSeconds))
    throw UsageError("seconds must be from 0 to 3600");
  const Arguments actions = line.values("--act");
  options.actions.assign(actions.begin(), actions.end());
  options.trace = line.value("--trace");
  return options;
}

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

// One line of a trace: the piece's state after `step` steps.
void traceLine(std::ostream& out, const PhysicsWorld& world, const std::string& id) {
  const std::optional<Piece> piece = world.read(id);
  if (!piece) return;
  OrderedJson json = OrderedJson::object();
  json["step"] = world.steps();
  json["time"] = world.time();
  json.update(pieceState(*piece));
  out << json.dump() << '\n';
}

// An ImpactEvent and the number of steps taken when it was raised; `movement` is null for an impact.
OrderedJson eventState(long long step, const ImpactEvent& event) {
  OrderedJson json = OrderedJson::object();
  json["step"] = step;
  json["position"] = toJson(event.position);
  json["power"] = event.power;
  json["material"] = std::string(keyOf(event.material));
  json["broken"] = event.broken;
  json["movement"] = event.movement ? OrderedJson(std::string(keyOf(*event.movement))) : OrderedJson(nullptr);
  return json;
}

int simulate(const CommandLine& line, std::ostream& out) {
  const SimulateOptions options = parseOptions(line);
  std::vector<Action> actions;
  for (const std::string& text : options.actions) actions.push_back(parseAction(text, options.seconds));
  std::stable_sort(actions.begin(), actions.end(),
                   [](const Action& a, const Action& b) { return a.time < b.time; });
  const auto document = importSceneFile(options.file);
  if (!document) {
    const auto reason = document.reason() == reasons::kFile ? fileReason(options.file) : std::nullopt;
    std::cerr << document.reason() << (reason ? ": '" + options.file + "': " + *reason : "") << '\n';
    return kUsageStatus;
  }

  PhysicsWorld world;
  world.replaceWorld(document->pieces, document->bonds, document->gravity);
  if (options.trace && !world.contains(*options.trace))
    throw UsageError("--trace: no piece '" + *options.trace + "' in the scene");
  const auto trace = [&] {
    if (options.trace) traceLine(out, world, *options.trace);
  };
  trace();
  world.setPlaying(true);
  // As the sandbox does: a lost body pauses the run.
  struct Listener : PhysicsListener {
    PhysicsWorld& world;
    std::optional<long long> faultStep;
    OrderedJson events = OrderedJson::array();
    explicit Listener(PhysicsWorld& w) : world(w) {}
    void fault() override {
      world.setPlaying(false);
      if (!faultStep) faultStep = world.steps();
    }
    void impact(const ImpactEvent& event) override { events.push_back(eventState(world.steps(), event)); }
  } listener(world);
  world.listen(&listener);
  std::optional<long long>& faultStep = listener.faultStep;
  OrderedJson& events = listener.events;
  std::size_t next = 0;
  const auto actDue = [&] {
    for (; next < actions.size() && actions[next].time <= world.time() + kTimeSlack; ++next) {
      ActionTarget target(world, actions[next].text);
      actions[next].run(target);
    }
  };
  // With a little slack, so that 0.5 s is 30 whole steps whatever the binary fraction of 1/60 does.
  const auto steps = static_cast<long long>(std::floor(options.seconds / kStepLength + kTimeSlack));
  for (long long i = 0; i < steps && world.settings().playing; ++i) {
    actDue();
    world.step();
    trace();
  }
  if (world.settings().playing) actDue();

  OrderedJson json = OrderedJson::object();
  json["steps"] = world.steps();
  json["fault"] = faultStep ? OrderedJson{{"step", *faultStep}} : OrderedJson(nullptr);
  json["pieces"] = OrderedJson::array();
  for (const Piece& piece : world.snapshot()) json["pieces"].push_back(pieceState(piece));
  json["bonds"] = OrderedJson::array();
  for (const Bond& bond : world.bonds()) json["bonds"].push_back(toJson(bond));
  json["events"] = std::move(events);
  out << (options.trace ? json.dump() : json.dump(2)) << '\n';
  if (!faultStep) return 0;
  std::cerr << "molvar-cli simulate: a body was lost to a physics fault at step " << *faultStep
            << "; the run stopped there\n";
  return kFaultStatus;
}

const CommandRegistration simulateCommand{{
    "simulate",
    kUsage,
    "load a scene file, play it for S simulated seconds in whole 1/60 s steps, acting at time T as each "
    "--act says (impulse ID X Y Z [PX PY PZ], wind X Y Z, grab ID X Y Z, move X Y Z, release, unbond ID, "
    "hit ID INTENSITY DX DY DZ [PX PY PZ]), and print every piece's pose, velocities and sleep, the live "
    "bonds and the impact events raised as JSON; --trace ID first prints that piece's state at every step "
    "as JSON lines; exits 1 after printing when a physics fault stopped the run",
    kSyntax,
    simulate,
}};

}  // namespace
}  // namespace molvar::cli
