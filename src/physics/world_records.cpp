// The records the physics world hands the rest of the program by piece id (pieces, poses for drawing, a
// piece's mass for the inspector, the engine's wireframe for the lab view) and the tools by id, so that
// no caller outside the world holds one of its entries.
#include <btBulletDynamicsCommon.h>

#include "physics/world_core.h"

namespace molvar {
namespace {

// Collects the engine's wireframe: x, y, z and r, g, b, a per vertex.
class WireframeCollector : public btIDebugDraw {
 public:
  explicit WireframeCollector(DebugLines& out) : out_(out) {}

  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    for (const btVector3* point : {&from, &to}) {
      out_.vertices.insert(out_.vertices.end(), {point->x(), point->y(), point->z()});
      out_.colors.insert(out_.colors.end(), {color.x(), color.y(), color.z(), 1.0f});
    }
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  DebugLines& out_;
  int mode_ = DBG_DrawWireframe;
};

PiecePose poseRecord(const BodyEntry& entry) { return {entry.data.id, entry.pose, entry.last}; }

}  // namespace

std::vector<PiecePose> WorldCore::poses() const {
  std::vector<PiecePose> result;
  result.reserve(entries().size());
  for (const BodyEntry& entry : entries()) result.push_back(poseRecord(entry));
  return result;
}

std::optional<PiecePose> WorldCore::poseOf(const std::string& id) const {
  const BodyEntry* entry = find(id);
  if (!entry) return std::nullopt;
  return poseRecord(*entry);
}

std::size_t WorldCore::debrisCount() const {
  std::size_t count = 0;
  for (const BodyEntry& entry : entries()) count += entry.data.fragment ? 1 : 0;
  return count;
}

std::optional<Piece> WorldCore::read(const std::string& id) const {
  const BodyEntry* entry = find(id);
  if (!entry) return std::nullopt;
  return read(*entry);
}

std::optional<Vec3> WorldCore::speedOf(const std::string& id) const {
  const BodyEntry* entry = find(id);
  if (!entry) return std::nullopt;
  return entry->speed;
}

double WorldCore::mass(const std::string& id) const {
  const BodyEntry* entry = find(id);
  if (!entry || !entry->body) return 0;
  const btScalar inverse = entry->body->getInvMass();
  return inverse > 0 ? 1 / static_cast<double>(inverse) : 0.0;
}

DebugLines WorldCore::debugLines() {
  DebugLines lines;
  WireframeCollector collector(lines);
  btDiscreteDynamicsWorld& dynamics = world().dynamics();
  dynamics.setDebugDrawer(&collector);
  dynamics.debugDrawWorld();
  dynamics.setDebugDrawer(nullptr);
  lines.contacts = contacts();
  return lines;
}

// --- The tools by id --------------------------------------------------------------------------------------

bool WorldCore::startGrab(const std::string& id, const Vec3& point) {
  BodyEntry* entry = find(id);
  return entry && startGrab(*entry, point);
}

void WorldCore::impulse(const std::string& id, const Vec3& direction, double strength,
                        const std::optional<Vec3>& point) {
  if (BodyEntry* entry = find(id)) impulse(*entry, direction, strength, point);
}

void WorldCore::hit(const std::string& id, const Vec3& direction, double intensity,
                    const std::optional<Vec3>& point) {
  BodyEntry* entry = find(id);
  if (!entry) return;
  // `hit` takes the point by reference and may split the piece: the centre is copied first.
  const Vec3 at = point.value_or(entry->pose.pos);
  hit(*entry, direction, intensity, at);
}

bool WorldCore::rename(const std::string& id, std::string name) {
  BodyEntry* entry = find(id);
  if (!entry) return false;
  // Only the record changes, but a take must play the name back too.
  const Quiet quiet =
      tell([&] { return WorldChange{.kind = WorldChange::Kind::rename, .id = id, .name = name}; });
  entry->data.name = std::move(name);
  return true;
}

bool WorldCore::split(const std::string& id, double power, const Vec3& direction,
                      const std::optional<Vec3>& point) {
  BodyEntry* entry = find(id);
  return entry && split(*entry, power, direction, point.value_or(entry->pose.pos));
}

std::optional<Vec3> WorldCore::grabTarget() const {
  if (!grab_) return std::nullopt;
  return grab_->target;
}

}  // namespace molvar
