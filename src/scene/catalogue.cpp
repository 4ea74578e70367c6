/*
 * Keeps the per-material and per-shape values in two constant arrays and hands out references to
 * their rows, with the enum's numeric value as the index. The rows are never modified, so a
 * reference stays good while the program runs. Colours are held as hex text and converted to
 * linear on each request.
 */
#include "scene/catalogue.h"

#include <array>

#include "scene/document.h"

namespace molvar {
namespace {

// Indexed by Material in declaration order.
const std::array<MaterialProperties, 7> kMaterialTable{{
    {2.35, 0.83, 0.08, 9.0, "#b2a28c", "#d2ccbe"},          // concrete
    {1.65, 0.77, 0.1, 7.0, "#b07756", "#bd775b"},           // brick
    {0.62, 0.62, 0.22, 9.0, "#b3936e", "#bc956f"},          // wood
    {4.8, 0.43, 0.29, std::nullopt, "#8b8c83", "#aeb0aa"},  // metal
    {1.9, 0.34, 0.11, 2.6, "#bec7bf", "#dbeee6"},           // glass
    {2.75, 0.81, 0.16, 14.0, "#9c9687", "#a6a396"},         // stone
    {1.38, 0.47, 0.17, 3.8, "#bcb3a3", "#e5dbc8"},          // ceramic
}};

// Indexed by Shape in declaration order.
const std::array<ShapeDefaults, 12> kShapeDefaults{{
    {{1.45, 0.55, 0.83}, Material::concrete},  // block
    {{0.9, 0.9, 0.9}, Material::concrete},     // cube
    {{2.4, 0.26, 0.36}, Material::wood},       // beam
    {{0.9, 0.9, 0.9}, Material::metal},        // sphere
    {{0.76, 1.04, 0.76}, Material::concrete},  // cylinder
    {{1.2, 1, 0.22}, Material::wood},          // panel
    {{1.8, 0.65, 1.2}, Material::concrete},    // ramp
    {{0.78, 0.32, 0.46}, Material::brick},     // brick
    {{1.35, 1.55, 0.095}, Material::glass},    // glass
    {{1, 0.45, 0.65}, Material::metal},        // metal
    {{1, 0.75, 0.95}, Material::stone},        // rock
    {{0.92, 0.78, 0.92}, Material::ceramic},   // module
}};

}  // namespace

// The conversion's result is dereferenced unchecked, so every dust and tint string in the table
// must be one linearFromHex can parse.
LinearColor MaterialProperties::dustColor() const { return *linearFromHex(dust); }
LinearColor MaterialProperties::tintColor() const { return *linearFromHex(tint); }

// The index is not range-checked. A new material needs its row at the matching position: a row
// missing from the end is zero-filled, not rejected by the compiler.
const MaterialProperties& materialTable(Material material) {
  return kMaterialTable[static_cast<std::size_t>(material)];
}

const ShapeDefaults& shapeDefaults(Shape shape) { return kShapeDefaults[static_cast<std::size_t>(shape)]; }

std::string_view styleColor(Style style) {
  switch (style) {
    case Style::accent: return "#e6793c";
    case Style::charcoal: return "#595c55";
    case Style::light: return "#fff4dc";
  }
  // Reached only by a value with no case above, which is painted white.
  return "#ffffff";
}

SceneCamera defaultCamera() { return SceneCamera{}; }
SceneLight defaultLight() { return SceneLight{}; }
Preferences defaultPreferences() { return Preferences{}; }

}  // namespace molvar
