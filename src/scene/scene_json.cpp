#include "scene/scene_json.h"

#include <cmath>

namespace molvar {
namespace {

using nlohmann::json;

// Whole numbers are written without a fraction ("speed": 1, not 1.0), as scene files have always
// spelled them; every other value keeps nlohmann's shortest round-trip form.
OrderedJson number(double value) {
  constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53
  if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < kExactIntegerLimit) {
    return OrderedJson(static_cast<std::int64_t>(value));
  }
  return OrderedJson(value);
}

// Reading helpers; each throws json::exception on a missing field or a wrong type, which
// documentFromJson turns into "no document".
double readNumber(const json& value) {
  if (!value.is_number()) throw json::type_error::create(302, "number expected", &value);
  return value.get<double>();
}

Vec3 readVec3(const json& value) {
  if (!value.is_array() || value.size() != 3) throw json::type_error::create(302, "triple expected", &value);
  return {readNumber(value[0]), readNumber(value[1]), readNumber(value[2])};
}

Quat readQuat(const json& value) {
  if (!value.is_array() || value.size() != 4) throw json::type_error::create(302, "quaternion expected", &value);
  return {readNumber(value[0]), readNumber(value[1]), readNumber(value[2]), readNumber(value[3])};
}

template <typename Enum>
Enum readKey(const json& value, std::optional<Enum> (*parse)(std::string_view)) {
  const auto parsed = parse(value.get_ref<const std::string&>());
  if (!parsed) throw json::type_error::create(302, "unknown key", &value);
  return *parsed;
}

Fragment readFragment(const json& value) {
  Fragment fragment;
  fragment.source = value.at("source").get<std::string>();
  fragment.index = value.at("index").get<int>();
  fragment.shape = readKey(value.at("shape"), parseShape);
  fragment.size = readVec3(value.at("size"));
  return fragment;
}

Piece readPiece(const json& value) {
  Piece piece;
  piece.id = value.at("id").get<std::string>();
  piece.name = value.at("name").get<std::string>();
  piece.shape = readKey(value.at("shape"), parseShape);
  piece.size = readVec3(value.at("size"));
  piece.material = readKey(value.at("material"), parseMaterial);
  piece.position = readVec3(value.at("position"));
  piece.rotation = readQuat(value.at("rotation"));
  piece.linear = readVec3(value.at("linear"));
  piece.angular = readVec3(value.at("angular"));
  piece.kind = readKey(value.at("kind"), parseBodyKind);
  piece.breakable = value.at("breakable").get<bool>();
  if (value.contains("style")) piece.style = readKey(value.at("style"), parseStyle);
  if (value.contains("fragment")) piece.fragment = readFragment(value.at("fragment"));
  if (value.contains("sleeping")) piece.sleeping = value.at("sleeping").get<bool>();
  return piece;
}

Bond readBond(const json& value) {
  return Bond{value.at("a").get<std::string>(), value.at("b").get<std::string>(),
              readNumber(value.at("threshold"))};
}

SceneCamera readCamera(const json& value) {
  return SceneCamera{readVec3(value.at("position")), readVec3(value.at("target")),
                     readKey(value.at("mode"), parseCameraMode)};
}

SceneLight readLight(const json& value) {
  return SceneLight{readNumber(value.at("key")), readNumber(value.at("ambient")),
                    readNumber(value.at("temperature")), readNumber(value.at("angle"))};
}

SceneDocument readDocument(const json& value) {
  SceneDocument document;
  document.version = value.at("version").get<int>();
  document.id = value.at("id").get<std::string>();
  document.name = value.at("name").get<std::string>();
  for (const json& piece : value.at("pieces")) document.pieces.push_back(readPiece(piece));
  for (const json& bond : value.at("bonds")) document.bonds.push_back(readBond(bond));
  document.camera = readCamera(value.at("camera"));
  document.environment = readKey(value.at("environment"), parseEnvironment);
  document.light = readLight(value.at("light"));
  document.gravity = readNumber(value.at("gravity"));
  document.speed = readNumber(value.at("speed"));
  return document;
}

}  // namespace

OrderedJson toJson(const Vec3& value) { return {number(value.x), number(value.y), number(value.z)}; }

OrderedJson toJson(const Quat& value) {
  return {number(value.x), number(value.y), number(value.z), number(value.w)};
}

OrderedJson toJson(const Fragment& fragment) {
  OrderedJson out = OrderedJson::object();
  out["source"] = fragment.source;
  out["index"] = fragment.index;
  out["shape"] = keyOf(fragment.shape);
  out["size"] = toJson(fragment.size);
  return out;
}

OrderedJson toJson(const Piece& piece) {
  OrderedJson out = OrderedJson::object();
  out["id"] = piece.id;
  out["name"] = piece.name;
  out["shape"] = keyOf(piece.shape);
  out["size"] = toJson(piece.size);
  out["material"] = keyOf(piece.material);
  out["position"] = toJson(piece.position);
  out["rotation"] = toJson(piece.rotation);
  out["linear"] = toJson(piece.linear);
  out["angular"] = toJson(piece.angular);
  out["kind"] = keyOf(piece.kind);
  out["breakable"] = piece.breakable;
  if (piece.style) out["style"] = keyOf(*piece.style);
  if (piece.fragment) out["fragment"] = toJson(*piece.fragment);
  if (piece.sleeping) out["sleeping"] = *piece.sleeping;
  return out;
}

OrderedJson toJson(const Bond& bond) {
  OrderedJson out = OrderedJson::object();
  out["a"] = bond.a;
  out["b"] = bond.b;
  out["threshold"] = number(bond.threshold);
  return out;
}

OrderedJson toJson(const SceneCamera& camera) {
  OrderedJson out = OrderedJson::object();
  out["position"] = toJson(camera.position);
  out["target"] = toJson(camera.target);
  out["mode"] = keyOf(camera.mode);
  return out;
}

OrderedJson toJson(const SceneLight& light) {
  OrderedJson out = OrderedJson::object();
  out["key"] = number(light.key);
  out["ambient"] = number(light.ambient);
  out["temperature"] = number(light.temperature);
  out["angle"] = number(light.angle);
  return out;
}

OrderedJson toJson(const SceneDocument& document) {
  OrderedJson out = OrderedJson::object();
  out["version"] = document.version;
  out["id"] = document.id;
  out["name"] = document.name;
  OrderedJson pieces = OrderedJson::array();
  for (const Piece& piece : document.pieces) pieces.push_back(toJson(piece));
  out["pieces"] = std::move(pieces);
  OrderedJson bonds = OrderedJson::array();
  for (const Bond& bond : document.bonds) bonds.push_back(toJson(bond));
  out["bonds"] = std::move(bonds);
  out["camera"] = toJson(document.camera);
  out["environment"] = keyOf(document.environment);
  out["light"] = toJson(document.light);
  out["gravity"] = number(document.gravity);
  out["speed"] = number(document.speed);
  return out;
}

OrderedJson toJson(const Preferences& preferences) {
  OrderedJson out = OrderedJson::object();
  out["language"] = keyOf(preferences.language);
  out["quality"] = keyOf(preferences.quality);
  out["fps"] = preferences.fps;
  out["master"] = number(preferences.master);
  out["physics"] = number(preferences.physics);
  out["ambient"] = number(preferences.ambient);
  out["ui"] = number(preferences.ui);
  out["dust"] = number(preferences.dust);
  out["particles"] = number(preferences.particles);
  out["shadows"] = number(preferences.shadows);
  out["shake"] = preferences.shake;
  out["reduced"] = preferences.reduced;
  out["sensitivity"] = number(preferences.sensitivity);
  out["autoSave"] = preferences.autoSave;
  out["autoSlow"] = preferences.autoSlow;
  out["slow"] = number(preferences.slow);
  return out;
}

std::string sceneFileText(const SceneDocument& document) {
  // Invalid UTF-8 in a name is replaced rather than thrown on, so writing never fails half-way.
  return toJson(document).dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

std::optional<SceneDocument> documentFromJson(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  try {
    return readDocument(value);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::optional<SceneDocument> documentFromText(std::string_view text) {
  // Scene files are small; parse depth is bounded by the allowed input size upstream.
  const json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return documentFromJson(parsed);
}

}  // namespace molvar
