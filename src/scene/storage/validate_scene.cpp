/*
 * Turns untrusted JSON into a SceneDocument, or names the first part that fails. Small readers at
 * the top each take a pointer that may be null and give nothing when the value is absent, of the
 * wrong kind or out of range, so the record readers can gather fields first and test them
 * together. validateScene runs the record readers in a fixed order: document fields, then pieces
 * with their fragments, then bonds, then camera and light. The set of piece ids links the middle
 * steps, since it exposes repeated pieces and lets bonds be checked against existing ones. Only
 * known fields are copied, so extra members are dropped.
 */
#include "scene/storage/validate_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "scene/storage/unicode_text.h"

namespace molvar {
namespace {

using nlohmann::json;

// The pointer refers into `record` and is valid only as long as that record lives unchanged. Null
// means the member is absent; a stored JSON null gives a real pointer, which the readers then
// refuse by its kind.
const json* field(const json& record, std::string_view name) {
  const auto it = record.find(name);
  return it == record.end() ? nullptr : &*it;
}

// Refuses malformed UTF-8 as well as long text, because utf16Length gives nothing for it. An empty
// string passes.
std::optional<std::string> text(const json* value, std::size_t maxUnits = kMaxTextUnits) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  const auto& content = value->get_ref<const std::string&>();
  const auto units = utf16Length(content);
  if (!units || *units > maxUnits) return std::nullopt;
  return content;
}

// Both bounds are allowed values. Out-of-range numbers are refused, not clamped.
std::optional<double> number(const json* value, double lo, double hi) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  const double x = value->get<double>();
  // The finite test is needed for NaN, which would pass both comparisons.
  if (!std::isfinite(x) || x < lo || x > hi) return std::nullopt;
  return x;
}

std::optional<double> numberIn(const json* value, double limit) { return number(value, -limit, limit); }

// Works by value, not by how the number was written: 3 and 3.0 are accepted, 3.5 is not. The range
// test comes before the cast, so the cast cannot overflow an int.
std::optional<int> integer(const json* value, int lo, int hi) {
  const auto x = number(value, lo, hi);
  if (!x || std::floor(*x) != *x) return std::nullopt;
  return static_cast<int>(*x);
}

std::optional<Vec3> triple(const json* value, double lo, double hi) {
  // The kind and the exact length are settled before indexing, so the three element reads below
  // stay in bounds.
  if (value == nullptr || !value->is_array() || value->size() != 3) return std::nullopt;
  const auto x = number(&(*value)[0], lo, hi);
  const auto y = number(&(*value)[1], lo, hi);
  const auto z = number(&(*value)[2], lo, hi);
  if (!x || !y || !z) return std::nullopt;
  return Vec3{*x, *y, *z};
}

std::optional<Vec3> tripleIn(const json* value, double limit) { return triple(value, -limit, limit); }

// Stored rotations may drift a little from unit length; the clean record carries the unit quaternion.
std::optional<Quat> rotation(const json* value) {
  if (value == nullptr || !value->is_array() || value->size() != 4) return std::nullopt;
  double q[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const auto component = numberIn(&(*value)[i], kRotationComponentLimit);
    if (!component) return std::nullopt;
    q[i] = *component;
  }
  const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // Only small drift is repaired. A quaternion further from unit length is refused rather than
  // scaled, since it may not be a rotation at all.
  if (!(std::fabs(length - 1) < kRotationLengthTolerance)) return std::nullopt;
  // A rotation that is already unit length to within rounding is kept bit for bit, so a clean document
  // reads back exactly as it was written.
  constexpr double kUnitSlack = 4 * std::numeric_limits<double>::epsilon();
  // Dividing by a length that differs from 1 only by rounding could change the last bits of the
  // components on each save and load.
  if (std::fabs(length - 1) <= kUnitSlack) return Quat{q[0], q[1], q[2], q[3]};
  return Quat{q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// The parse function decides which names are allowed; a name it does not know gives nothing, just
// as a missing value does.
template <typename Enum>
std::optional<Enum> key(const json* value, std::optional<Enum> (*parse)(std::string_view)) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return parse(value->get_ref<const std::string&>());
}

// Strict about kind: 0, 1 and "true" are refused.
std::optional<bool> flag(const json* value) {
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

// Compares exactly, so a speed between two listed ones is refused even though it lies within their
// range.
bool isAllowedSpeed(double speed) {
  return std::find(kSceneSpeeds.begin(), kSceneSpeeds.end(), speed) != kSceneSpeeds.end();
}

// The document-level fields; the piece and bond lists are only checked for kind and length here.
bool readDocumentFields(const json& value, SceneDocument& document) {
  if (!value.is_object()) return false;
  const json* version = field(value, "version");
  // Compared as a double, so a version written with a zero fraction counts as the same number.
  if (version == nullptr || !version->is_number() || version->get<double>() != kSceneVersion) return false;
  const auto id = text(field(value, "id"));
  const auto name = text(field(value, "name"));
  if (!id || !name) return false;
  const json* pieces = field(value, "pieces");
  const json* bonds = field(value, "bonds");
  // The list lengths are limited before any element is read, which bounds the work that a huge
  // list can cause.
  if (pieces == nullptr || !pieces->is_array() || pieces->size() > pieceLimit) return false;
  if (bonds == nullptr || !bonds->is_array() || bonds->size() > bondLimit) return false;
  const auto environment = key(field(value, "environment"), parseEnvironment);
  const auto gravity = number(field(value, "gravity"), kMinGravity, kMaxGravity);
  // Taking the first and last entries as bounds requires kSceneSpeeds to be in ascending order.
  const auto speed = number(field(value, "speed"), kSceneSpeeds.front(), kSceneSpeeds.back());
  if (!environment || !gravity || !speed || !isAllowedSpeed(*speed)) return false;

  // Nothing is stored until every check above has passed, so a refusal leaves the document
  // untouched.
  document.id = *id;
  const std::string_view trimmed = trimWhiteSpace(*name);
  // A blank name is not an error; it is replaced by the default. The id, in contrast, is kept
  // exactly as stored.
  document.name = trimmed.empty() ? std::string(kDefaultSceneName) : std::string(trimmed);
  document.environment = *environment;
  document.gravity = *gravity;
  document.speed = *speed;
  return true;
}

// Gives a piece without its fragment, which readFragment fills in afterwards. The caller adds the
// new id to earlierIds, so this check sees only the pieces before this one.
std::optional<Piece> readPiece(const json& value, const std::unordered_set<std::string>& earlierIds) {
  if (!value.is_object()) return std::nullopt;
  const auto id = text(field(value, "id"));
  if (!id || earlierIds.contains(*id)) return std::nullopt;
  const auto name = text(field(value, "name"));
  const auto shape = key(field(value, "shape"), parseShape);
  const auto material = key(field(value, "material"), parseMaterial);
  const auto size = triple(field(value, "size"), kMinExtent, kMaxExtent);
  const auto position = tripleIn(field(value, "position"), kPositionLimit);
  const auto turn = rotation(field(value, "rotation"));
  const auto linear = tripleIn(field(value, "linear"), kLinearLimit);
  const auto angular = tripleIn(field(value, "angular"), kAngularLimit);
  const auto kind = key(field(value, "kind"), parseBodyKind);
  const auto breakable = flag(field(value, "breakable"));
  if (!name || !shape || !material || !size || !position || !turn || !linear || !angular || !kind ||
      !breakable) {
    return std::nullopt;
  }
  std::optional<Style> style;
  // An absent style is allowed and stays empty, but a stored one must be a known name; even a JSON
  // null here refuses the piece.
  if (const json* stored = field(value, "style")) {
    style = key(stored, parseStyle);
    if (!style) return std::nullopt;
  }
  // The one lenient field of a piece: when it is missing or not a boolean, the piece counts as
  // awake.
  const json* sleeping = field(value, "sleeping");
  return Piece{*id,          *name,
               *shape,       *size,
               *material,    *position,
               *turn,        *linear,
               *angular,     *kind,
               *breakable,   style,
               std::nullopt, sleeping != nullptr && sleeping->is_boolean() && sleeping->get<bool>()};
}

// Absent is fine (nothing to add); a present fragment must be whole.
bool readFragment(const json& piece, Piece& out) {
  const json* value = field(piece, "fragment");
  if (value == nullptr) return true;
  if (!value->is_object()) return false;
  const auto source = text(field(*value, "source"));
  const auto shape = key(field(*value, "shape"), parseShape);
  const auto size = triple(field(*value, "size"), kMinExtent, kMaxExtent);
  // The index starts at 0, and kMaxShardIndex itself is allowed.
  const auto index = integer(field(*value, "index"), 0, static_cast<int>(kMaxShardIndex));
  if (!source || !shape || !size || !index) return false;
  out.fragment = Fragment{*source, *index, *shape, *size};
  return true;
}

// Both ends must name pieces already accepted, and they must differ, so a bond never joins a piece
// to itself.
std::optional<Bond> readBond(const json& value, const std::unordered_set<std::string>& pieceIds) {
  if (!value.is_object()) return std::nullopt;
  const auto a = text(field(value, "a"));
  if (!a || !pieceIds.contains(*a)) return std::nullopt;
  const auto b = text(field(value, "b"));
  if (!b || !pieceIds.contains(*b) || *b == *a) return std::nullopt;
  const auto threshold = number(field(value, "threshold"), kMinBondThreshold, kMaxBondThreshold);
  if (!threshold) return std::nullopt;
  return Bond{*a, *b, *threshold};
}

// Camera and light are both read in full before either is stored, so a bad light does not leave a
// new camera behind.
bool readCameraAndLight(const json& value, SceneDocument& document) {
  const json* camera = field(value, "camera");
  if (camera == nullptr || !camera->is_object()) return false;
  const auto position = tripleIn(field(*camera, "position"), kPositionLimit);
  const auto target = tripleIn(field(*camera, "target"), kPositionLimit);
  const auto mode = key(field(*camera, "mode"), parseCameraMode);
  if (!position || !target || !mode) return false;

  const json* light = field(value, "light");
  if (light == nullptr || !light->is_object()) return false;
  const auto keyLight = number(field(*light, "key"), 0, kMaxLightKey);
  const auto ambient = number(field(*light, "ambient"), 0, kMaxLightAmbient);
  const auto temperature = number(field(*light, "temperature"), kMinLightTemperature, kMaxLightTemperature);
  const auto angle = numberIn(field(*light, "angle"), kLightAngleLimit);
  if (!keyLight || !ambient || !temperature || !angle) return false;

  document.camera = SceneCamera{*position, *target, *mode};
  document.light = SceneLight{*keyLight, *ambient, *temperature, *angle};
  return true;
}

}  // namespace

Result<SceneDocument> validateScene(const nlohmann::json& value) {
  using R = Result<SceneDocument>;
  SceneDocument document;
  if (!readDocumentFields(value, document)) return R::failure(reasons::kScene);

  // at() would throw for a missing member, but readDocumentFields has already established that
  // both lists exist and are arrays. That call must therefore stay first.
  const json& pieces = value.at("pieces");
  std::unordered_set<std::string> pieceIds;
  pieceIds.reserve(pieces.size());
  document.pieces.reserve(pieces.size());
  for (const json& stored : pieces) {
    auto piece = readPiece(stored, pieceIds);
    if (!piece) return R::failure(reasons::kPiece);
    if (!readFragment(stored, *piece)) return R::failure(reasons::kFragment);
    // The id is copied into the set before the piece is moved away, because a moved-from string
    // has no dependable content.
    pieceIds.insert(piece->id);
    document.pieces.push_back(std::move(*piece));
  }

  const json& bonds = value.at("bonds");
  document.bonds.reserve(bonds.size());
  // Runs after the whole piece list, so a bond may name any piece whatever its position there.
  for (const json& stored : bonds) {
    auto bond = readBond(stored, pieceIds);
    if (!bond) return R::failure(reasons::kBond);
    document.bonds.push_back(std::move(*bond));
  }

  // Comes last, so a scene with both a bad bond and a bad light is reported as kBond.
  if (!readCameraAndLight(value, document)) return R::failure(reasons::kCameraLight);
  return R::success(std::move(document));
}

}  // namespace molvar
