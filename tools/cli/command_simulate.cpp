// simulate: steps a scene file for some simulated seconds, acting on it as a script of actions says, and
// prints where every piece ended up and which bonds still hold.
//
// An action is one argument "T VERB OPERANDS…": it acts before the first step that starts at or after
// T simulated seconds (an action at the very end acts after the last step). Actions at the same time act
// in the order given. Each verb is one row of `actionVerbs`; adding a verb means adding a row.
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
#include "physics/physics_world.h"
#include "scene/scene_json.h"
#include "scene/storage/scene_file.h"

namespace molvar::cli {
namespace {

// An hour of simulated time is 216000 steps; more is surely a typing slip.
constexpr double kMostSeconds = 3600;
// Repeated additions of 1/60 are not exact in binary; an action this close below a step's start acts then.
constexpr double kTimeSlack = 1e-9;
constexpr const char* kUsage = "FILE --seconds S [--act \"T VERB OPERANDS\"]...";

// What a running action acts on. Throws UsageError for a piece that is not (or no longer) in the world.
class ActionTarget {
 public:
  ActionTarget(PhysicsWorld& world, const std::string& action) : world_(world), action_(action) {}

  PhysicsWorld& world() { return world_; }
  BodyEntry& piece(const std::string& id) {
    BodyEntry* entry = world_.find(id);
    if (!entry) throw UsageError("action '" + action_ + "': no piece '" + id + "'");
    return *entry;
  }

 private:
  PhysicsWorld& world_;
  const std::string& action_;
};

using ActionRun = std::function<void(ActionTarget&)>;
using Operands = std::span<const std::string>;

struct ActionVerb {
  std::string name;
  std::string operands;                 // how its operands read, for messages
  std::vector<std::size_t> wordCounts;  // the numbers of operand words it accepts
  // Reads the operands (their count already checked) into what the action does; throws UsageError.
  std::function<ActionRun(Operands)> read;
};

struct Action {
  double time = 0;
  std::string text;
  ActionRun run;
};

std::optional<Vec3> optionalPoint(Operands words, std::size_t first, std::string_view what) {
  if (words.size() <= first) return std::nullopt;
  return parseVec3(words, first, what);
}

const std::vector<ActionVerb>& actionVerbs() {
  static const std::vector<ActionVerb> verbs{
      // A velocity change (m/s) of the piece's centre, at a point when one is given.
      {"impulse",
       "ID X Y Z [PX PY PZ]",
       {4, 7},
       [](Operands words) -> ActionRun {
         const Vec3 change = parseVec3(words, 1, "impulse");
         const std::optional<Vec3> point = optionalPoint(words, 4, "impulse point");
         return [id = words[0], change, point](ActionTarget& target) {
           target.world().impulse(target.piece(id), change, glm::length(change), point);
         };
       }},
      // The wind's acceleration (m/s²) from now on; zero calms it.
      {"wind",
       "X Y Z",
       {3},
       [](Operands words) -> ActionRun {
         const Vec3 wind = parseVec3(words, 0, "wind");
         return [wind](ActionTarget& target) { target.world().wind = wind; };
       }},
      // Takes hold of the piece at a point (world coordinates); a piece that is not dynamic is not taken.
      {"grab",
       "ID X Y Z",
       {4},
       [](Operands words) -> ActionRun {
         const Vec3 point = parseVec3(words, 1, "grab point");
         return [id = words[0], point](ActionTarget& target) {
           target.world().startGrab(target.piece(id), point);
         };
       }},
      {"move",
       "X Y Z",
       {3},
       [](Operands words) -> ActionRun {
         const Vec3 point = parseVec3(words, 0, "move target");
         return [point](ActionTarget& target) { target.world().moveGrab(point); };
       }},
      {"release",
       "",
       {0},
       [](Operands) -> ActionRun { return [](ActionTarget& target) { target.world().endGrab(); }; }},
      {"unbond",
       "ID",
       {1},
       [](Operands words) -> ActionRun {
         return [id = words[0]](ActionTarget& target) {
           target.piece(id);
           target.world().disconnect(std::vector<std::string>{id});
         };
       }},
      // The impact tool's strike (intensity 0 to 1) along a direction, at a point or else the piece's centre.
      {"hit",
       "ID INTENSITY DX DY DZ [PX PY PZ]",
       {5, 8},
       [](Operands words) -> ActionRun {
         const double intensity = parseNumber(words[1], "hit intensity");
         const Vec3 direction = parseVec3(words, 2, "hit direction");
         const std::optional<Vec3> point = optionalPoint(words, 5, "hit point");
         return [id = words[0], intensity, direction, point](ActionTarget& target) {
           BodyEntry& struck = target.piece(id);
           target.world().hit(struck, direction, intensity, point.value_or(struck.pose.pos));
         };
       }},
  };
  return verbs;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

Action parseAction(const std::string& text, double seconds) {
  const std::vector<std::string> words = wordsOf(text);
  if (words.size() < 2) throw UsageError("action '" + text + "' is not \"T VERB OPERANDS\"");
  Action action;
  action.text = text;
  action.time = parseNumber(words[0], "action time");
  if (action.time < 0 || action.time > seconds) {
    std::ostringstream range;
    range << "action '" << text << "' is not within the 0 to " << seconds << " s simulated";
    throw UsageError(range.str());
  }
  const auto& verbs = actionVerbs();
  const auto verb =
      std::find_if(verbs.begin(), verbs.end(), [&](const ActionVerb& v) { return v.name == words[1]; });
  if (verb == verbs.end()) throw UsageError("action '" + text + "': unknown verb '" + words[1] + "'");
  const Operands operands = Operands(words).subspan(2);
  if (std::find(verb->wordCounts.begin(), verb->wordCounts.end(), operands.size()) ==
      verb->wordCounts.end()) {
    throw UsageError("action '" + text + "': usage T " + verb->name +
                     (verb->operands.empty() ? "" : " " + verb->operands));
  }
  action.run = verb->read(operands);
  return action;
}

struct SimulateOptions {
  std::string file;
  double seconds = 0;
  std::vector<std::string> actions;
};

SimulateOptions parseOptions(Arguments args) {
  if (args.empty()) throw UsageError(std::string("usage: molvar-cli simulate ") + kUsage);
  SimulateOptions options;
  options.file = args[0];
  std::optional<double> seconds;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    const std::string& option = args[i];
    if (option != "--seconds" && option != "--act") throw UsageError("unknown option '" + option + "'");
    if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
    if (option == "--act") {
      options.actions.push_back(args[i + 1]);
      continue;
    }
    if (seconds) throw UsageError("--seconds given twice");
    seconds = parseNumber(args[i + 1], "seconds");
  }
  if (!seconds) throw UsageError(std::string("simulate takes ") + kUsage);
  if (!(*seconds >= 0 && *seconds <= kMostSeconds)) throw UsageError("seconds must be from 0 to 3600");
  options.seconds = *seconds;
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

int simulate(Arguments args, std::ostream& out) {
  const SimulateOptions options = parseOptions(args);
  std::vector<Action> actions;
  for (const std::string& text : options.actions) actions.push_back(parseAction(text, options.seconds));
  std::stable_sort(actions.begin(), actions.end(),
                   [](const Action& a, const Action& b) { return a.time < b.time; });
  const auto document = importSceneFile(options.file);
  if (!document) {
    std::cerr << document.reason() << '\n';
    return kUsageStatus;
  }

  PhysicsWorld world;
  world.replaceWorld(document->pieces, document->bonds, document->gravity);
  world.playing = true;
  world.fault = [&world] { world.playing = false; };  // as the sandbox does: a lost body pauses the run
  OrderedJson events = OrderedJson::array();
  world.impact = [&](const ImpactEvent& event) { events.push_back(eventState(world.steps(), event)); };
  std::size_t next = 0;
  const auto actDue = [&] {
    for (; next < actions.size() && actions[next].time <= world.time() + kTimeSlack; ++next) {
      ActionTarget target(world, actions[next].text);
      actions[next].run(target);
    }
  };
  // With a little slack, so that 0.5 s is 30 whole steps whatever the binary fraction of 1/60 does.
  const auto steps = static_cast<long long>(std::floor(options.seconds / kStepLength + kTimeSlack));
  for (long long i = 0; i < steps && world.playing; ++i) {
    actDue();
    world.step();
  }
  if (world.playing) actDue();

  OrderedJson json = OrderedJson::object();
  json["steps"] = world.steps();
  json["pieces"] = OrderedJson::array();
  for (const Piece& piece : world.snapshot()) json["pieces"].push_back(pieceState(piece));
  json["bonds"] = OrderedJson::array();
  for (const Bond& bond : world.bonds()) json["bonds"].push_back(toJson(bond));
  json["events"] = std::move(events);
  out << json.dump(2) << '\n';
  return 0;
}

const CommandRegistration simulateCommand{{
    "simulate",
    kUsage,
    "load a scene file, play it for S simulated seconds in whole 1/60 s steps, acting at time T as each "
    "--act says (impulse ID X Y Z [PX PY PZ], wind X Y Z, grab ID X Y Z, move X Y Z, release, unbond ID, "
    "hit ID INTENSITY DX DY DZ [PX PY PZ]), and print every piece's pose, velocities and sleep, the live "
    "bonds and the impact events raised as JSON",
    simulate,
}};

}  // namespace
}  // namespace molvar::cli
