// The built-in scenarios and structures, made from fixed construction rules.
//
// Every build of a scenario or structure gives the same sizes, positions, rotations and paints;
// only the identifiers are fresh.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "scene/document.h"

namespace molvar {

enum class Scenario { intro, domino, collision, gravity, glass, wood, rubble, empty };
enum class Structure { tower, wall, woodTower, pavilion, bridge, dominoWall, sculpture, ceramics, balance };

// In the order of the library's tiles and list.
std::span<const Scenario> scenarioCatalogue();
std::span<const Structure> structureCatalogue();

std::string_view keyOf(Scenario scenario);
std::string_view keyOf(Structure structure);
std::optional<Scenario> parseScenario(std::string_view key);
std::optional<Structure> parseStructure(std::string_view key);

// The text-catalogue key of a scenario's display name (`gravity` is named by `zeroGravity`, …).
std::string_view scenarioNameKey(Scenario scenario);

struct StructureParts {
  std::vector<Piece> pieces;  // in creation order
  std::vector<Bond> bonds;    // referring to the ids of `pieces`
};

// The structure's pieces and bonds, every position moved by `offset`.
StructureParts makeStructure(Structure structure, Vec3 offset = {0, 0, 0});

// A new document with the scene defaults and the scenario's pieces, bonds and stage settings.
SceneDocument makeScene(Scenario scenario, std::string_view name);

}  // namespace molvar
