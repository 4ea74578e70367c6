// Take files: writing the compact event list and reading it back through the untrusted-input checks.
//
// An event is one array, its step first and its kind second, so that a long session stays small:
//   [S, "add", PIECE]  [S, "remove", ID]  [S, "connect", BOND]  [S, "releaseBonds", ID, POWER | null]
//   [S, "replaceWorld", PIECES, BONDS, GRAVITY]  [S, "resumeClock", TIME, STEPS]  [S, "setGravity", G]
//   [S, "clearDebris"]  [S, "disposeShards"]  [S, "startGrab", ID, POINT]  [S, "moveGrab", POINT]
//   [S, "endGrab"]  [S, "impulse", ID, DIRECTION, STRENGTH, POINT | null]
//   [S, "hit", ID, DIRECTION, INTENSITY, POINT]  [S, "split", ID, DIRECTION, POWER, POINT]
//   [S, "rename", ID, NAME]  [S, "wind", VECTOR]  [S, "rate", RATE]  [S, "camera", POSITION, TARGET, MODE]
// Pieces and bonds are written as a scene file writes them and pass the scene validator on reading.
#include "takes/take_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "scene/scene_json.h"
#include "scene/storage/json_input.h"
#include "scene/storage/unicode_text.h"
#include "scene/storage/validate_scene.h"

namespace molvar {
namespace {

using json = nlohmann::json;
using Kind = WorldChange::Kind;

struct KindName {
  Kind kind;
  std::string_view name;
};
// Used in both directions: nameOf() when writing and kindNamed() when reading. The names are part
// of the file format, so changing one makes existing takes unreadable. A new kind needs a row here
// as well as a case in eventJson() and in readEvent().
constexpr KindName kKindNames[] = {
    {Kind::replaceWorld, "replaceWorld"},
    {Kind::resumeClock, "resumeClock"},
    {Kind::add, "add"},
    {Kind::remove, "remove"},
    {Kind::connect, "connect"},
    {Kind::releaseBonds, "releaseBonds"},
    {Kind::setGravity, "setGravity"},
    {Kind::clearDebris, "clearDebris"},
    {Kind::disposeShards, "disposeShards"},
    {Kind::startGrab, "startGrab"},
    {Kind::moveGrab, "moveGrab"},
    {Kind::endGrab, "endGrab"},
    {Kind::impulse, "impulse"},
    {Kind::hit, "hit"},
    {Kind::split, "split"},
    {Kind::rename, "rename"},
};

std::string_view nameOf(Kind kind) {
  for (const KindName& entry : kKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  // A kind without a row gets an empty name, which kindNamed() does not find, so the read-back in
  // writeTakeFile() refuses such a take before it reaches the disk.
  return {};
}

std::optional<Kind> kindNamed(std::string_view name) {
  for (const KindName& entry : kKindNames) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

// Directions, points and targets far beyond the stage are still numbers the world clamps; past this they
// can only be damage.
constexpr double kVectorLimit = 1e6;
// The clock time an event may resume is bounded by the same figure as the step count, 60 * 60 * 60
// = 216000.
constexpr double kTimeLimit = static_cast<double>(kMaxTakeSteps);

OrderedJson vectorJson(const Vec3& v) { return toJson(v); }

OrderedJson eventJson(const TakeEvent& event) {
  // Step at index 0, kind at index 1, arguments from index 2 on. readEvent() finds arguments by
  // position and checks their exact count, so the order and number of the pushes below must match
  // it.
  OrderedJson out = OrderedJson::array({event.step});
  switch (event.kind) {
    case TakeEvent::Kind::wind:
      out.push_back("wind");
      out.push_back(vectorJson(event.wind));
      return out;
    case TakeEvent::Kind::rate:
      out.push_back("rate");
      out.push_back(event.rate);
      return out;
    case TakeEvent::Kind::camera:
      out.push_back("camera");
      out.push_back(vectorJson(event.camera.position));
      out.push_back(vectorJson(event.camera.target));
      out.push_back(keyOf(event.camera.mode));
      return out;
    case TakeEvent::Kind::world: break;
  }
  // `value` is one slot with a meaning for each kind: gravity for replaceWorld and setGravity, the
  // time for resumeClock, the power for releaseBonds and split, the strength for impulse and the
  // intensity for hit.
  const WorldChange& c = event.change;
  out.push_back(nameOf(c.kind));
  const auto pointOrNull = [](const std::optional<Vec3>& p) { return p ? vectorJson(*p) : OrderedJson(); };
  switch (c.kind) {
    case Kind::replaceWorld: {
      OrderedJson pieces = OrderedJson::array();
      for (const Piece& piece : c.pieces) pieces.push_back(toJson(piece));
      OrderedJson bonds = OrderedJson::array();
      for (const Bond& bond : c.bonds) bonds.push_back(toJson(bond));
      out.push_back(std::move(pieces));
      out.push_back(std::move(bonds));
      out.push_back(c.value);
      break;
    }
    case Kind::resumeClock:
      out.push_back(c.value);
      out.push_back(c.steps);
      break;
    // front() needs a change that carries its piece; an add with an empty list is undefined
    // behaviour here. The same holds for the bond of a connect below.
    case Kind::add: out.push_back(toJson(c.pieces.front())); break;
    case Kind::remove: out.push_back(c.id); break;
    case Kind::connect: out.push_back(toJson(c.bonds.front())); break;
    case Kind::releaseBonds:
      out.push_back(c.id);
      // JSON has no number for infinity, so a power that is not finite is written as null, and
      // readEvent() turns null back into positive infinity.
      out.push_back(std::isfinite(c.value) ? OrderedJson(c.value) : OrderedJson());
      break;
    case Kind::setGravity: out.push_back(c.value); break;
    case Kind::clearDebris:
    case Kind::disposeShards:
    case Kind::endGrab: break;
    case Kind::startGrab:
      out.push_back(c.id);
      out.push_back(vectorJson(c.vector));
      break;
    case Kind::moveGrab: out.push_back(vectorJson(c.vector)); break;
    case Kind::impulse:
    case Kind::hit:
    case Kind::split:
      out.push_back(c.id);
      out.push_back(vectorJson(c.vector));
      out.push_back(c.value);
      // The point is written even when absent, as null, so these three kinds have four arguments
      // in every case.
      out.push_back(pointOrNull(c.point));
      break;
    case Kind::rename:
      out.push_back(c.id);
      out.push_back(c.name);
      break;
  }
  return out;
}

// --- Reading ----------------------------------------------------------------------------------------

std::optional<double> finiteNumber(const json& value, double limit) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  // The limit applies to both signs and is itself allowed: with 1e6, both 1000000 and -1000000
  // pass. Callers that need a different lower bound test it themselves.
  if (!std::isfinite(number) || std::fabs(number) > limit) return std::nullopt;
  return number;
}

std::optional<long long> wholeNumber(const json& value, long long lo, long long hi) {
  // Only numbers stored as integers pass, so 3.0 is refused where 3 is accepted.
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    const auto n = value.get<unsigned long long>();
    // The upper bound is compared while the number is still unsigned. Cast first,
    // 18446744073709551615 would become -1 and slip under `hi`. The comparison relies on `hi` not
    // being negative.
    if (n > static_cast<unsigned long long>(hi) || static_cast<long long>(n) < lo) return std::nullopt;
    return static_cast<long long>(n);
  }
  const auto n = value.get<long long>();
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<Vec3> vector(const json& value) {
  if (!value.is_array() || value.size() != 3) return std::nullopt;
  Vec3 out{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const auto n = finiteNumber(value[static_cast<std::size_t>(i)], kVectorLimit);
    if (!n) return std::nullopt;
    out[i] = *n;
  }
  return out;
}

std::optional<std::string> id(const json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  // Length is counted in UTF-16 units rather than bytes, and text with no such length is refused.
  // Unlike a piece's name, an id may not be empty.
  const auto units = utf16Length(text);
  if (!units || *units == 0 || *units > kMaxTextUnits) return std::nullopt;
  return text;
}

// A piece's name as a scene file may hold it: well-formed and within the text limit, empty allowed.
std::optional<std::string> pieceName(const json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  const auto units = utf16Length(text);
  if (!units || *units > kMaxTextUnits) return std::nullopt;
  return text;
}

// Pieces and bonds pass the scene validator inside a document of their own.
Result<SceneDocument> piecesAndBonds(const json& pieces, const json& bonds) {
  // The values here only fill out a document the validator can judge; callers take nothing but the
  // pieces and bonds from the result. The gravity of a replaceWorld is therefore checked
  // separately, in readEvent().
  json document = {{"version", kSceneVersion},    {"id", "take"},    {"name", "take"},
                   {"environment", "industrial"}, {"gravity", 9.81}, {"speed", 1}};
  document["pieces"] = pieces;
  document["bonds"] = bonds;
  // The default camera and light go through text to turn the ordered JSON that toJson() builds
  // into the plain json used here.
  document["camera"] = json::parse(toJson(SceneCamera{}).dump());
  document["light"] = json::parse(toJson(SceneLight{}).dump());
  return validateScene(document);
}

// A bond on its own names pieces that live in the world, not in a document: its ends are checked as ids.
std::optional<Bond> bond(const json& value) {
  if (!value.is_object()) return std::nullopt;
  // Each key is looked for first, because operator[] on a const json object is undefined for a
  // missing key.
  const auto a = value.contains("a") ? id(value["a"]) : std::nullopt;
  const auto b = value.contains("b") ? id(value["b"]) : std::nullopt;
  const auto threshold =
      value.contains("threshold") ? finiteNumber(value["threshold"], kMaxBondThreshold) : std::nullopt;
  if (!a || !b || !threshold || *threshold < kMinBondThreshold) return std::nullopt;
  return Bond{*a, *b, *threshold};
}

// An event, or the reason it is refused.
Result<TakeEvent> readEvent(const json& value, long long lastStep, long long steps) {
  using R = Result<TakeEvent>;
  const auto refuse = [] { return R::failure(reasons::kTake); };
  if (!value.is_array() || value.size() < 2 || !value[1].is_string()) return refuse();
  // Steps may repeat but not go back, and none lies past the take's end. After an event at step
  // 120 in a take of 600 steps, 120 to 600 pass while 119 and 601 are refused.
  const auto step = wholeNumber(value[0], lastStep, steps);
  if (!step) return refuse();
  TakeEvent event;
  event.step = *step;
  const std::string& name = value[1].get_ref<const std::string&>();
  const std::size_t size = value.size();
  // Counts what follows the step and the kind: [S, "rate", RATE] has size 3, so arguments(1)
  // holds. It has to be tested before any index above 1 is read, since indexing past the end of a
  // const array is undefined; it also refuses surplus elements.
  const auto arguments = [&](std::size_t count) { return size == count + 2; };
  if (name == "wind") {
    const auto wind = arguments(1) ? vector(value[2]) : std::nullopt;
    if (!wind) return refuse();
    event.kind = TakeEvent::Kind::wind;
    event.wind = *wind;
    return R::success(std::move(event));
  }
  if (name == "rate") {
    // Any rate from the first to the last entry of kSceneSpeeds passes, not just the listed ones,
    // which relies on that list being in ascending order.
    const auto rate = arguments(1) ? finiteNumber(value[2], kSceneSpeeds.back()) : std::nullopt;
    if (!rate || *rate < kSceneSpeeds.front()) return refuse();
    event.kind = TakeEvent::Kind::rate;
    event.rate = *rate;
    return R::success(std::move(event));
  }
  if (name == "camera") {
    if (!arguments(3) || !value[4].is_string()) return refuse();
    const auto position = vector(value[2]);
    const auto target = vector(value[3]);
    const auto mode = parseCameraMode(value[4].get_ref<const std::string&>());
    if (!position || !target || !mode) return refuse();
    event.kind = TakeEvent::Kind::camera;
    event.camera = SceneCamera{*position, *target, *mode};
    return R::success(std::move(event));
  }
  // Wind, rate and camera have returned by now, so the remaining names are changes to the world,
  // and an unknown one refuses the whole take.
  const auto kind = kindNamed(name);
  if (!kind) return refuse();
  WorldChange& c = event.change;
  c.kind = *kind;
  switch (*kind) {
    case Kind::replaceWorld: {
      // arguments(3) is tested here for all three arguments, so reading the pieces and bonds below
      // stays within the array.
      const auto gravity = arguments(3) ? finiteNumber(value[4], kVectorLimit) : std::nullopt;
      if (!gravity) return refuse();
      const auto world = piecesAndBonds(value[2], value[3]);
      // The validator's own reason is passed on instead of "Take", so the refusal tells which part
      // of the scene was at fault.
      if (!world) return R::failure(world.reason());
      c.pieces = world->pieces;
      c.bonds = world->bonds;
      c.value = *gravity;
      break;
    }
    case Kind::resumeClock: {
      const auto time = arguments(2) ? finiteNumber(value[2], kTimeLimit) : std::nullopt;
      const auto clock = arguments(2) ? wholeNumber(value[3], 0, kMaxTakeSteps) : std::nullopt;
      // finiteNumber() would let a negative time through, so zero is enforced here as the lower
      // bound.
      if (!time || !clock || *time < 0) return refuse();
      c.value = *time;
      c.steps = *clock;
      break;
    }
    case Kind::add: {
      if (!arguments(1)) return refuse();
      // The single piece is wrapped in a list, with no bonds, to fit the validator; c.pieces then
      // holds the one entry that eventJson() reads with front().
      const auto world = piecesAndBonds(json::array({value[2]}), json::array());
      if (!world) return R::failure(world.reason());
      c.pieces = world->pieces;
      break;
    }
    case Kind::remove: {
      const auto piece = arguments(1) ? id(value[2]) : std::nullopt;
      if (!piece) return refuse();
      c.id = *piece;
      break;
    }
    case Kind::connect: {
      const auto made = arguments(1) ? bond(value[2]) : std::nullopt;
      if (!made) return refuse();
      c.bonds = {*made};
      break;
    }
    case Kind::releaseBonds: {
      const auto piece = arguments(2) ? id(value[2]) : std::nullopt;
      if (!piece) return refuse();
      c.id = *piece;
      // Only an explicit null means an unlimited power. Leaving the argument out fails
      // arguments(2) above.
      if (value[3].is_null()) {
        c.value = std::numeric_limits<double>::infinity();
      } else {
        const auto power = finiteNumber(value[3], kVectorLimit);
        if (!power) return refuse();
        c.value = *power;
      }
      break;
    }
    case Kind::setGravity: {
      const auto gravity = arguments(1) ? finiteNumber(value[2], kVectorLimit) : std::nullopt;
      if (!gravity) return refuse();
      c.value = *gravity;
      break;
    }
    case Kind::clearDebris:
    case Kind::disposeShards:
    case Kind::endGrab:
      if (!arguments(0)) return refuse();
      break;
    case Kind::startGrab: {
      const auto piece = arguments(2) ? id(value[2]) : std::nullopt;
      const auto point = arguments(2) ? vector(value[3]) : std::nullopt;
      if (!piece || !point) return refuse();
      c.id = *piece;
      c.vector = *point;
      break;
    }
    case Kind::moveGrab: {
      const auto target = arguments(1) ? vector(value[2]) : std::nullopt;
      if (!target) return refuse();
      c.vector = *target;
      break;
    }
    case Kind::impulse:
    case Kind::hit:
    case Kind::split: {
      // An impulse without a point still needs its null: [S, "impulse", ID, DIRECTION, STRENGTH,
      // null] has six elements, and five are refused.
      if (!arguments(4)) return refuse();
      const auto piece = id(value[2]);
      const auto direction = vector(value[3]);
      const auto amount = finiteNumber(value[4], kVectorLimit);
      if (!piece || !direction || !amount) return refuse();
      // A strike's intensity is a tool's strength, from 0 to 1.
      if (*kind == Kind::hit && (*amount < 0 || *amount > 1)) return refuse();
      c.id = *piece;
      c.vector = *direction;
      c.value = *amount;
      // On null, c.point stays empty, which the check after this block accepts for an impulse
      // alone.
      if (!value[5].is_null()) {
        const auto point = vector(value[5]);
        if (!point) return refuse();
        c.point = *point;
      }
      // The strike and the cut always have a point.
      if (*kind != Kind::impulse && !c.point) return refuse();
      break;
    }
    case Kind::rename: {
      const auto piece = arguments(2) ? id(value[2]) : std::nullopt;
      const auto name = arguments(2) ? pieceName(value[3]) : std::nullopt;
      if (!piece || !name) return refuse();
      c.id = *piece;
      c.name = *name;
      break;
    }
  }
  return R::success(std::move(event));
}

}  // namespace

SceneDocument takeDocument(SceneDocument live, const SceneDocument& end) {
  // Pieces, bonds and gravity stay as the replayed world left them. A setting added to the scene
  // document needs its own line here, or the result keeps the value from `live`.
  live.id = end.id;
  live.name = end.name;
  live.camera = end.camera;
  live.environment = end.environment;
  live.light = end.light;
  live.speed = end.speed;
  return live;
}

std::string takeFileText(const Take& take) {
  OrderedJson out;
  out["format"] = kTakeFormat;
  out["version"] = kTakeVersion;
  out["molvar"] = take.version;
  out["steps"] = take.steps;
  out["start"] = toJson(take.start);
  OrderedJson events = OrderedJson::array();
  for (const TakeEvent& event : take.events) events.push_back(eventJson(event));
  out["events"] = std::move(events);
  // Works on a copy so that the caller's take keeps its pieces and bonds. The key stays a full
  // scene document with empty lists, because takeFromText() puts it through validateScene().
  SceneDocument end = take.end;
  end.pieces.clear();
  end.bonds.clear();
  out["end"] = toJson(end);
  return out.dump() + "\n";
}

Result<Take> takeFromText(std::string_view text, std::string_view version) {
  using R = Result<Take>;
  // Checked before parsing, and needed here as well as in readTakeFile(), since writeTakeFile()
  // passes its text straight to this function.
  if (text.size() > kMaxTakeFileBytes) return R::failure(reasons::kFileSize);
  const auto parsed = parseUntrustedJson(text);
  if (!parsed) return R::failure(parsed.reason());
  const json& value = *parsed;
  const auto refuse = [] { return R::failure(reasons::kTake); };
  if (!value.is_object()) return refuse();
  // Returns null for a missing key, so a missing field can be refused below. The pointers reach
  // into `parsed` and hold only until this function returns.
  const auto field = [&](const char* name) -> const json* {
    const auto it = value.find(name);
    return it == value.end() ? nullptr : &*it;
  };
  const json* format = field("format");
  const json* formatVersion = field("version");
  if (!format || *format != kTakeFormat || !formatVersion || !formatVersion->is_number_integer()) {
    return refuse();
  }
  // A newer layout, or a take made by another Molvar, would not play the same here: said so, not tried.
  const json* maker = field("molvar");
  if (!maker || !maker->is_string() || maker->get_ref<const std::string&>().size() > kMaxTextUnits) {
    return refuse();
  }
  // Both must match exactly, so an older recording is refused as well as a newer one. This comes
  // before the steps, scenes and events are looked at, so a file whose layout differs there is
  // reported as "Version" and not as damaged.
  if (*formatVersion != kTakeVersion || maker->get_ref<const std::string&>() != version) {
    return R::failure(reasons::kVersion);
  }
  const json* steps = field("steps");
  const json* start = field("start");
  const json* events = field("events");
  const json* end = field("end");
  const auto length = steps ? wholeNumber(*steps, 0, kMaxTakeSteps) : std::nullopt;
  // The event count is capped before the reserve() below, which therefore asks for at most 400000
  // entries.
  if (!length || !start || !events || !events->is_array() || events->size() > kMaxTakeEvents || !end) {
    return refuse();
  }
  Take take;
  take.version = maker->get<std::string>();
  take.steps = *length;
  auto startDocument = validateScene(*start);
  if (!startDocument) return R::failure(startDocument.reason());
  take.start = std::move(startDocument).value();
  auto endDocument = validateScene(*end);
  if (!endDocument) return R::failure(endDocument.reason());
  take.end = std::move(endDocument).value();
  take.events.reserve(events->size());
  // Starting at 0 rules out a negative first step; from then on each accepted event raises the
  // lower bound for the next.
  long long lastStep = 0;
  for (const json& item : *events) {
    auto event = readEvent(item, lastStep, take.steps);
    if (!event) return R::failure(event.reason());
    // Read before the event is moved into the list on the next line.
    lastStep = event->step;
    take.events.push_back(std::move(event).value());
  }
  return R::success(std::move(take));
}

Result<Take> readTakeFile(const std::filesystem::path& file, std::string_view version) {
  const FileContents contents = readWholeFile(file, kMaxTakeFileBytes);
  // A missing file and a failed read share the reason "File"; one over the limit is told apart as
  // "File size".
  switch (contents.outcome) {
    case ReadOutcome::read: return takeFromText(contents.bytes, version);
    case ReadOutcome::tooLarge: return Result<Take>::failure(reasons::kFileSize);
    case ReadOutcome::missing:
    case ReadOutcome::failed: break;
  }
  return Result<Take>::failure(reasons::kFile);
}

Status writeTakeFile(const Take& take, const std::filesystem::path& file, std::string_view version,
                     const WriteHook& hook) {
  const std::string text = takeFileText(take);
  // The text is read back through the same checks a reader applies, so nothing is written that
  // could not be opened again. Since `version` is compared with take.version, a take recorded by
  // another version fails here with "Version".
  const auto readBack = takeFromText(text, version);
  if (!readBack) return Status::failure(readBack.reason());
  return writeFileAtomically(file, text, hook, NewFileAccess::standard);
}

std::string_view takeRefusalKey(std::string_view reason) {
  if (reason == reasons::kVersion) return "takeOtherVersion";
  if (reason == reasons::kFileSize) return "takeTooLarge";
  // Everything else, including "Not JSON" and the validator's reasons, shares this one message.
  return "takeRefused";
}

bool isTakeFileName(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  // The strict comparison asks for a name in front of the suffix: ".molvar-take.json" alone has 17
  // characters and fails, while "a.molvar-take.json" has 18 and passes. Upper and lower case are
  // told apart.
  return name.size() > kTakeFileSuffix.size() && name.ends_with(kTakeFileSuffix);
}

}  // namespace molvar
