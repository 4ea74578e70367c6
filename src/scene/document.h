// The scene document and every record it is made of, with their defaults.
//
// Records are plain values: copy them to hand them on. Field order follows the stored document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scene/types.h"

namespace molvar {

inline constexpr int kSceneVersion = 1;
inline constexpr std::size_t pieceLimit = 320;  // live pieces in the world and in a stored document
inline constexpr std::size_t bondLimit = 640;   // bonds in a stored document
// The fastest a piece may move along any axis, m/s and rad/s: what a document can hold, and so also the
// most that any tool, script or file may give a body.
inline constexpr double kLinearLimit = 300;
inline constexpr double kAngularLimit = 400;
inline constexpr std::size_t kMaxShardIndex = 8;  // a cut yields at most nine shards

// Where a shard piece came from; its exact geometry is rebuilt from this on every load.
struct Fragment {
  std::string source;  // id of the piece that broke
  int index = 0;       // which shard of the source's cut
  Shape shape = Shape::block;
  Vec3 size{1, 1, 1};  // the source's size
  friend bool operator==(const Fragment&, const Fragment&) = default;
};

struct Piece {
  std::string id;
  std::string name;
  Shape shape = Shape::block;
  Vec3 size{1, 1, 1};  // full extents along the piece's own axes
  Material material = Material::concrete;
  Vec3 position{0, 0, 0};  // the centre
  Quat rotation;
  Vec3 linear{0, 0, 0};
  Vec3 angular{0, 0, 0};
  BodyKind kind = BodyKind::dynamic;
  bool breakable = true;
  std::optional<Style> style;
  std::optional<Fragment> fragment;
  std::optional<bool> sleeping;
  friend bool operator==(const Piece&, const Piece&) = default;
};

// A breakable link between two pieces of one document.
struct Bond {
  std::string a;
  std::string b;
  double threshold = 1;  // impact power at which it snaps
  friend bool operator==(const Bond&, const Bond&) = default;
};

struct SceneCamera {
  Vec3 position{10.2, 6.5, 15.5};
  Vec3 target{0, 2.42, 0};
  CameraMode mode = CameraMode::orbit;
  friend bool operator==(const SceneCamera&, const SceneCamera&) = default;
};

struct SceneLight {
  double key = 3.15;          // key light intensity
  double ambient = 0.72;      // fill and environment light intensity
  double temperature = 5300;  // key light colour temperature, kelvin
  double angle = 42;          // key light bearing around the stage, degrees
  friend bool operator==(const SceneLight&, const SceneLight&) = default;
};

struct SceneDocument {
  int version = kSceneVersion;
  std::string id;
  std::string name;
  std::vector<Piece> pieces;
  std::vector<Bond> bonds;
  Environment environment = Environment::industrial;
  SceneCamera camera;
  SceneLight light;
  double gravity = 9.81;  // m/s², positive pulls towards -y
  double speed = 1;       // playback rate
  friend bool operator==(const SceneDocument&, const SceneDocument&) = default;
};

struct Preferences {
  Language language = Language::tr;
  Quality quality = Quality::high;
  // Whether `quality` is the user's own choice; until it is, the renderer picks the preset that suits it.
  bool qualityChosen = false;
  int fps = 60;  // 0 means no frame limit
  double master = 0.45;
  double physics = 0.62;
  double ambient = 0.21;
  double ui = 0.22;
  double dust = 0.74;
  double particles = 0.75;
  double shadows = 1;  // 0 off, 1 balanced, 2 high
  bool shake = false;
  bool reduced = false;
  double sensitivity = 0.8;
  bool autoSave = true;
  bool autoSlow = false;
  double slow = 0.25;  // playback rate of automatic slow motion
  friend bool operator==(const Preferences&, const Preferences&) = default;
};

// An impact or a movement sound raised by the physics world.
struct ImpactEvent {
  Vec3 position{0, 0, 0};
  double power = 0;
  Material material = Material::concrete;
  bool broken = false;
  std::optional<Movement> movement;  // movement events are sound only
  friend bool operator==(const ImpactEvent&, const ImpactEvent&) = default;
};

// The stored power of every movement event.
inline constexpr double kMovementPower = 1.4;

SceneCamera defaultCamera();
SceneLight defaultLight();
Preferences defaultPreferences();

// The allowed playback rates of a document, slowest first.
inline constexpr std::array<double, 6> kSceneSpeeds{0.1, 0.25, 0.5, 1, 2, 4};

}  // namespace molvar
