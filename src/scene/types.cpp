/*
 * Maps the scene's enumerations to their text keys and back, and turns hex colour texts into
 * linear light. One constant table per enumeration holds both directions, and the public functions
 * only forward to the table of their type. Nothing here changes at run time, so the functions can
 * be called in any order. Reading a text can fail and then gives an empty optional, while writing
 * a key relies on the value being a declared one.
 */
#include "scene/types.h"

#include <algorithm>
#include <cmath>

namespace molvar {
namespace {

// Two parallel arrays, where position i of one belongs to position i of the other. A surplus entry
// does not compile, but a forgotten one does: the last value becomes the first enumerator and the
// last key an empty text, so a new enumerator needs N, a value and a key together.
template <typename Enum, std::size_t N>
struct KeyTable {
  std::array<Enum, N> values;
  std::array<std::string_view, N> keys;

  // Uses the enumerator's number as the index without a bounds check, so the value must be a
  // declared one. Material::wood is number 2 and gives keys[2], "wood".
  std::string_view keyOf(Enum value) const { return keys[static_cast<std::size_t>(value)]; }

  // Searches the keys from the front for an exact match, so case and spaces count: "wood" is found
  // at position 2, "Wood" is not found.
  std::optional<Enum> parse(std::string_view key) const {
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) return std::nullopt;
    return values[static_cast<std::size_t>(found - keys.begin())];
  }
};

// Each table lists its values in declaration order, so a value's index is its position.
constexpr KeyTable<Material, 7> kMaterials{
    {Material::concrete, Material::brick, Material::wood, Material::metal, Material::glass, Material::stone,
     Material::ceramic},
    {"concrete", "brick", "wood", "metal", "glass", "stone", "ceramic"}};

// The keys "brick", "glass" and "metal" also occur among the materials. The tables are separate,
// so the parse function that is called decides which enumeration such a text becomes.
constexpr KeyTable<Shape, 12> kShapes{
    {Shape::block, Shape::cube, Shape::beam, Shape::sphere, Shape::cylinder, Shape::panel, Shape::ramp,
     Shape::brick, Shape::glass, Shape::metal, Shape::rock, Shape::module},
    {"block", "cube", "beam", "sphere", "cylinder", "panel", "ramp", "brick", "glass", "metal", "rock",
     "module"}};

constexpr KeyTable<Environment, 4> kEnvironments{
    {Environment::industrial, Environment::outdoor, Environment::white, Environment::night},
    {"industrial", "outdoor", "white", "night"}};

constexpr KeyTable<Quality, 4> kQualities{
    {Quality::economy, Quality::balanced, Quality::high, Quality::ultra},
    {"economy", "balanced", "high", "ultra"}};

constexpr KeyTable<BodyKind, 3> kBodyKinds{{BodyKind::dynamic, BodyKind::fixed, BodyKind::kinematic},
                                           {"dynamic", "fixed", "kinematic"}};

constexpr KeyTable<Style, 3> kStyles{{Style::accent, Style::charcoal, Style::light},
                                     {"accent", "charcoal", "light"}};

constexpr KeyTable<CameraMode, 5> kCameraModes{
    {CameraMode::orbit, CameraMode::free, CameraMode::fixed, CameraMode::cinema, CameraMode::debris},
    {"orbit", "free", "fixed", "cinema", "debris"}};

constexpr KeyTable<Movement, 2> kMovements{{Movement::scrape, Movement::roll}, {"scrape", "roll"}};

constexpr KeyTable<Language, 2> kLanguages{{Language::tr, Language::en}, {"tr", "en"}};

// Gives 0 to 15, or -1 for any other character; 'c' and 'C' both give 12.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The sRGB transfer function, inverted: display values to linear light.
double srgbToLinear(double encoded) {
  // The darkest values lie on a straight line and the rest on a power curve. For bytes divided by
  // 255, 10 (0.0392) still takes the line and 11 (0.0431) the curve.
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

}  // namespace

// The spans view the constant tables themselves, so they stay valid for the whole run and follow
// the table order.
std::span<const Material> materialCatalogue() { return kMaterials.values; }
std::span<const Shape> shapeCatalogue() { return kShapes.values; }
std::span<const Environment> environmentCatalogue() { return kEnvironments.values; }
std::span<const Quality> qualityCatalogue() { return kQualities.values; }

std::string_view keyOf(Material value) { return kMaterials.keyOf(value); }
std::string_view keyOf(Shape value) { return kShapes.keyOf(value); }
std::string_view keyOf(Environment value) { return kEnvironments.keyOf(value); }
std::string_view keyOf(Quality value) { return kQualities.keyOf(value); }
std::string_view keyOf(BodyKind value) { return kBodyKinds.keyOf(value); }
std::string_view keyOf(Style value) { return kStyles.keyOf(value); }
std::string_view keyOf(CameraMode value) { return kCameraModes.keyOf(value); }
std::string_view keyOf(Movement value) { return kMovements.keyOf(value); }
std::string_view keyOf(Language value) { return kLanguages.keyOf(value); }

std::optional<Material> parseMaterial(std::string_view key) { return kMaterials.parse(key); }
std::optional<Shape> parseShape(std::string_view key) { return kShapes.parse(key); }
std::optional<Environment> parseEnvironment(std::string_view key) { return kEnvironments.parse(key); }
std::optional<Quality> parseQuality(std::string_view key) { return kQualities.parse(key); }
std::optional<BodyKind> parseBodyKind(std::string_view key) { return kBodyKinds.parse(key); }
std::optional<Style> parseStyle(std::string_view key) { return kStyles.parse(key); }
std::optional<CameraMode> parseCameraMode(std::string_view key) { return kCameraModes.parse(key); }
std::optional<Movement> parseMovement(std::string_view key) { return kMovements.parse(key); }
std::optional<Language> parseLanguage(std::string_view key) { return kLanguages.parse(key); }

// The result is for looking up a display name only: parseShape does not know "glassPanel" or
// "metalBlock".
std::string_view shapeNameKey(Shape shape) {
  switch (shape) {
    case Shape::glass: return "glassPanel";
    case Shape::metal: return "metalBlock";
    default: return keyOf(shape);
  }
}

// Reads three pairs of digits and converts each separately. "#ff8000" gives bytes 255, 128 and 0,
// hence about 1, 0.216 and 0 in linear light.
std::optional<LinearColor> linearFromHex(std::string_view hex) {
  // The length is tested first, which keeps hex[0] and the loop's indexes 1 to 6 inside the text,
  // even when it is empty.
  if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
  std::array<double, 3> channels{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = hexDigit(hex[1 + 2 * i]);
    const int low = hexDigit(hex[2 + 2 * i]);
    // Must come before the digits are combined, because a -1 would otherwise blend into an
    // ordinary-looking number.
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = srgbToLinear((high * 16 + low) / 255.0);
  }
  return LinearColor{channels[0], channels[1], channels[2]};
}

}  // namespace molvar
