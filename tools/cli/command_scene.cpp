// scenario and structure: the built-in scenes and structures as scene files and JSON.
#include <iostream>

#include "command.h"
#include "scene/builders/scenarios.h"
#include "scene/scene_json.h"

namespace molvar::cli {
namespace {

// Registers two commands that turn a key word into built-in content and print it: a whole scene in
// the scene file format, or a structure's pieces and bonds as plain JSON. The key is resolved
// before anything is built or printed, and an unknown one leaves as a UsageError that quotes the
// text, so a refused key produces no output.
Scenario parseScenarioArgument(const std::string& text) {
  const auto scenario = parseScenario(text);
  if (!scenario) throw UsageError("unknown scenario '" + text + "'");
  return *scenario;
}

Structure parseStructureArgument(const std::string& text) {
  const auto structure = parseStructure(text);
  if (!structure) throw UsageError("unknown structure '" + text + "'");
  return *structure;
}

const CommandRegistration scenarioCommand{{
    "scenario",
    "KEY [NAME]",
    "print a built-in scenario as a scene file (KEY: intro, domino, collision, gravity, glass, wood, rubble, "
    "empty)",
    {{{"KEY", "the scenario"}, {"NAME", "the scene's name (by default the key)", false}}, {}},
    [](const CommandLine& line, std::ostream& out) {
      const Arguments args = line.words();
      const Scenario scenario = parseScenarioArgument(args[0]);
      const std::string name = args.size() > 1 ? args[1] : std::string(keyOf(scenario));
      out << sceneFileText(makeScene(scenario, name));
      return 0;
    },
}};

const CommandRegistration structureCommand{{
    "structure",
    "KEY [X Y Z]",
    "print the pieces and bonds of a structure as JSON, optionally moved by an offset",
    {{{"KEY", "the structure"}, {"X", "the offset (m)", false}, {"Y", "", false}, {"Z", "", false}}, {}},
    [](const CommandLine& line, std::ostream& out) {
      const Arguments args = line.words();
      // Only the key alone or the key with all three numbers passes; a partial offset such as KEY
      // 1 2 makes three words and is refused.
      if (args.size() != 1 && args.size() != 4) throw UsageError("the offset takes three numbers X Y Z");
      const Structure structure = parseStructureArgument(args[0]);
      // The offset's numbers start at index 1, after the key.
      const Vec3 offset = args.size() == 4 ? parseVec3(args, 1, "offset") : Vec3{0, 0, 0};
      const StructureParts parts = makeStructure(structure, offset);
      OrderedJson json = OrderedJson::object();
      // Both arrays are created before they are filled, so that a structure without bonds prints
      // an empty list instead of lacking the key.
      json["pieces"] = OrderedJson::array();
      for (const Piece& piece : parts.pieces) json["pieces"].push_back(toJson(piece));
      json["bonds"] = OrderedJson::array();
      for (const Bond& bond : parts.bonds) json["bonds"].push_back(toJson(bond));
      out << json.dump(2) << '\n';
      return 0;
    },
}};

}  // namespace
}  // namespace molvar::cli
