/*
 * Turns scene records and preferences into JSON trees, and a whole document into file text. The
 * document's overload calls those of its pieces, bonds, camera and light, which in turn use the
 * vector and rotation overloads. Floating-point fields pass through one helper that decides how
 * they are spelled. The JSON type keeps insertion order, so the order of the assignments is the
 * order of the output.
 */
#include "scene/scene_json.h"

#include <cmath>

namespace molvar {
namespace {

// Whole numbers are written without a fraction ("speed": 1, not 1.0), as scene files have always
// spelled them; every other value keeps nlohmann's shortest round-trip form.
OrderedJson number(double value) {
  constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53
  // The magnitude test keeps the cast below within the range of a 64-bit integer. For example,
  // 60.0 passes and is written as 60, while 9.81 has a floor of 9 and stays a double. Negative
  // zero passes too and loses its sign.
  if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < kExactIntegerLimit) {
    return OrderedJson(static_cast<std::int64_t>(value));
  }
  // An infinity or NaN also ends up here, and nlohmann writes it as null.
  return OrderedJson(value);
}

}  // namespace

// A braced list of numbers becomes a JSON array, here [x, y, z].
OrderedJson toJson(const Vec3& value) { return {number(value.x), number(value.y), number(value.z)}; }

// The scalar part w comes last.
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
  // An unset optional leaves its key out altogether, so a piece with sleeping set to false stays
  // distinct from one that has no sleeping value.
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
  // Made an array explicitly, because a default JSON value is null and a scene without pieces
  // would then be written as null instead of [].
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
  out["qualityChosen"] = preferences.qualityChosen;
  out["fps"] = preferences.fps;
  out["master"] = number(preferences.master);
  out["physics"] = number(preferences.physics);
  out["ambient"] = number(preferences.ambient);
  out["ui"] = number(preferences.ui);
  out["dust"] = number(preferences.dust);
  out["particles"] = number(preferences.particles);
  // Stored as a double, so the helper is what makes the default come out as 1 and not 1.0.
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

}  // namespace molvar
