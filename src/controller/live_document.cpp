// The live scene as a document. Bodies may move, spin or be scaled beyond what a stored document
// allows (a piece flung at 500 m/s, a shard thinner than the thinnest extent); every such value is
// brought inside the validator's ranges here, so a save or autosave of a wild scene is never refused.
#include <algorithm>
#include <cmath>

#include "controller/sandbox_controller.h"
#include "scene/storage/unicode_text.h"
#include "scene/storage/validate_scene.h"
#include "scene/vector_math.h"

namespace molvar {
namespace {

double bounded(double value, double min, double max) {
  return std::isfinite(value) ? std::clamp(value, min, max) : std::clamp(0.0, min, max);
}

Vec3 bounded(const Vec3& v, double min, double max) {
  return {bounded(v.x, min, max), bounded(v.y, min, max), bounded(v.z, min, max)};
}

std::string boundedText(const std::string& text) {
  if (!utf16Length(text)) return {};
  return std::string(leadingUtf16Units(text, kMaxTextUnits));
}

void boundPiece(Piece& piece) {
  piece.name = boundedText(piece.name);
  piece.size = bounded(piece.size, kMinExtent, kMaxExtent);
  piece.position = bounded(piece.position, -kPositionLimit, kPositionLimit);
  piece.rotation = normalized(piece.rotation).value_or(Quat{});
  piece.linear = bounded(piece.linear, -kLinearLimit, kLinearLimit);
  piece.angular = bounded(piece.angular, -kAngularLimit, kAngularLimit);
  if (piece.fragment) piece.fragment->size = bounded(piece.fragment->size, kMinExtent, kMaxExtent);
}

// The stored rate nearest the live one (documents keep one of the offered rates).
double storedSpeed(double rate) {
  double best = 1;
  for (const double speed : kSceneSpeeds) {
    if (std::fabs(speed - rate) < std::fabs(best - rate)) best = speed;
  }
  return best;
}

SceneLight boundedLight(const SceneLight& light) {
  return {bounded(light.key, 0, kMaxLightKey), bounded(light.ambient, 0, kMaxLightAmbient),
          bounded(light.temperature, kMinLightTemperature, kMaxLightTemperature),
          bounded(light.angle, -kLightAngleLimit, kLightAngleLimit)};
}

}  // namespace

SceneDocument SandboxController::live() const {
  SceneDocument document;
  document.version = kSceneVersion;
  document.id = sceneId_;
  document.name = name_;
  document.pieces = physics_->snapshot();
  if (document.pieces.size() > pieceLimit) document.pieces.resize(pieceLimit);
  for (Piece& piece : document.pieces) boundPiece(piece);
  document.bonds = physics_->bonds();
  if (document.bonds.size() > bondLimit) document.bonds.resize(bondLimit);
  for (Bond& bond : document.bonds)
    bond.threshold = bounded(bond.threshold, kMinBondThreshold, kMaxBondThreshold);
  SceneCamera camera = render_->camera().read();
  camera.position = bounded(camera.position, -kPositionLimit, kPositionLimit);
  camera.target = bounded(camera.target, -kPositionLimit, kPositionLimit);
  document.camera = camera;
  document.environment = environment_;
  document.light = boundedLight(light_);
  document.gravity = bounded(physics_->gravity(), kMinGravity, kMaxGravity);
  document.speed = storedSpeed(physics_->settings().rate);
  return document;
}

}  // namespace molvar
