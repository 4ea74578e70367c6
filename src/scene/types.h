// Vectors, rotations and the string enumerations of the scene model.
//
// Every enumeration reads and writes as its lower-camel key (`concrete`, `woodTower`, `orbit`), which is
// also how stored documents spell it. `parseX` returns nothing for an unknown key; `keyOf` is total.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

namespace molvar {

// Metres, metres per second or radians per second; y points up and the ground's top is y = 0.
using Vec3 = glm::dvec3;

// A unit quaternion, stored and written in the order x, y, z, w.
struct Quat {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 1;
  friend bool operator==(const Quat&, const Quat&) = default;
};

// A colour in linear light, converted from the sRGB "#rrggbb" texts of the tables.
struct LinearColor {
  double r = 0;
  double g = 0;
  double b = 0;
  friend bool operator==(const LinearColor&, const LinearColor&) = default;
};

enum class Material { concrete, brick, wood, metal, glass, stone, ceramic };
enum class Shape { block, cube, beam, sphere, cylinder, panel, ramp, brick, glass, metal, rock, module };
enum class Environment { industrial, outdoor, white, night };
enum class Quality { economy, balanced, high, ultra };
enum class BodyKind { dynamic, fixed, kinematic };
enum class Style { accent, charcoal, light };
enum class CameraMode { orbit, free, fixed, cinema, debris };
enum class Movement { scrape, roll };
enum class Language { tr, en };

// The catalogues, in the order the interface lists them.
std::span<const Material> materialCatalogue();
std::span<const Shape> shapeCatalogue();
std::span<const Environment> environmentCatalogue();
std::span<const Quality> qualityCatalogue();

std::string_view keyOf(Material value);
std::string_view keyOf(Shape value);
std::string_view keyOf(Environment value);
std::string_view keyOf(Quality value);
std::string_view keyOf(BodyKind value);
std::string_view keyOf(Style value);
std::string_view keyOf(CameraMode value);
std::string_view keyOf(Movement value);
std::string_view keyOf(Language value);

std::optional<Material> parseMaterial(std::string_view key);
std::optional<Shape> parseShape(std::string_view key);
std::optional<Environment> parseEnvironment(std::string_view key);
std::optional<Quality> parseQuality(std::string_view key);
std::optional<BodyKind> parseBodyKind(std::string_view key);
std::optional<Style> parseStyle(std::string_view key);
std::optional<CameraMode> parseCameraMode(std::string_view key);
std::optional<Movement> parseMovement(std::string_view key);
std::optional<Language> parseLanguage(std::string_view key);

// The text-catalogue key of a shape's display name: the `glass` and `metal` shapes are named by
// `glassPanel` and `metalBlock`, every other shape by its own key.
std::string_view shapeNameKey(Shape shape);

// "#rrggbb" in sRGB to linear light; nothing when the text is not a number sign and six hex digits.
std::optional<LinearColor> linearFromHex(std::string_view hex);

}  // namespace molvar
