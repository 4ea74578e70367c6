// The verbs of the action script (command_actions.h). Registers no command of its own.
#include "command_actions.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include <glm/geometric.hpp>

namespace molvar::cli {
namespace {

using Operands = std::span<const std::string>;

struct ActionVerb {
  std::string name;
  std::string operands;                 // how its operands read, for messages
  std::vector<std::size_t> wordCounts;  // the numbers of operand words it accepts
  // Reads the operands (their count already checked) into what the action does; throws UsageError.
  std::function<ActionRun(Operands)> read;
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
         return [wind](ActionTarget& target) {
           PhysicsSettings settings = target.world().settings();
           settings.wind = wind;
           target.world().configure(std::move(settings));
         };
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
         if (!(intensity >= 0 && intensity <= 1))
           throw UsageError("hit intensity is not a number from 0 to 1: '" + words[1] + "'");
         const Vec3 direction = parseVec3(words, 2, "hit direction");
         const std::optional<Vec3> point = optionalPoint(words, 5, "hit point");
         return [id = words[0], intensity, direction, point](ActionTarget& target) {
           target.world().hit(target.piece(id), direction, intensity, point);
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

}  // namespace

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

}  // namespace molvar::cli
