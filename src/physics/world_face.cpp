// The PhysicsWorld's face: each operation handed to its WorldCore, which owns the engine.
#include "physics/physics_world.h"

#include <utility>

#include "physics/world_core.h"

namespace molvar {

// Lets callers drive the simulation by piece id and plain records, while the engine bodies stay
// behind one owned core. The core is built with a reference to this object and names it to the
// journal as the world that changes, so it must stay with this object for life. No state is kept
// on this side: a call's refusals, clamping and callbacks come from the core. The order of calls
// matters where the scene is replaced, the clock resumed or the world disposed of.
PhysicsWorld::PhysicsWorld() : core_(std::make_unique<WorldCore>(*this)) {}
// Defaulted here, where WorldCore is a complete type, because the unique_ptr has to delete it.
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const { return core_->settings(); }
void PhysicsWorld::configure(PhysicsSettings settings) { core_->configure(std::move(settings)); }
void PhysicsWorld::setGravity(double g) { core_->setGravity(g); }
// Unlike setGravity, which goes through the core's configure and can wake bodies, this setter and
// the next three only assign one field of the settings.
void PhysicsWorld::setPlaying(bool playing) { core_->setPlaying(playing); }
void PhysicsWorld::setRate(double rate) { core_->setRate(rate); }
void PhysicsWorld::setWind(const Vec3& wind) { core_->setWind(wind); }
void PhysicsWorld::setWorkClock(std::function<double()> clock) { core_->setWorkClock(std::move(clock)); }
double PhysicsWorld::gravity() const { return core_->gravity(); }
std::size_t PhysicsWorld::dynamicCount() const { return core_->dynamicCount(); }

std::optional<Shard> PhysicsWorld::shardFor(const Piece& piece) { return core_->shardFor(piece); }
ColliderShape PhysicsWorld::colliderFor(const Piece& piece, double scale, const Shard* shard) const {
  return core_->colliderFor(piece, scale, shard);
}

// The core answers with a pointer to its new entry, or null when it refuses the piece. Only that
// yes or no leaves, so no caller holds an entry that a later removal would end.
bool PhysicsWorld::add(Piece piece) { return core_->add(std::move(piece)) != nullptr; }
bool PhysicsWorld::overlaps(const Piece& piece, const std::set<std::string>& excluded) const {
  return core_->overlaps(piece, excluded);
}
// The pairs are indices into `pieces`, so they hold only while the caller keeps that order.
std::vector<std::pair<std::size_t, std::size_t>> PhysicsWorld::intersectingPairs(
    std::span<const Piece> pieces) {
  return core_->intersectingPairs(pieces);
}
void PhysicsWorld::remove(const std::string& id) { core_->remove(id); }
void PhysicsWorld::clearDebris() { core_->clearDebris(); }
void PhysicsWorld::disposeShards() { core_->disposeShards(); }

bool PhysicsWorld::contains(const std::string& id) const { return core_->contains(id); }
std::vector<std::string> PhysicsWorld::pieceIds() const { return core_->pieceIds(); }
std::size_t PhysicsWorld::pieceCount() const { return core_->pieceCount(); }
std::size_t PhysicsWorld::debrisCount() const { return core_->debrisCount(); }
std::optional<Piece> PhysicsWorld::read(const std::string& id) const { return core_->read(id); }
std::vector<Piece> PhysicsWorld::snapshot() const { return core_->snapshot(); }
std::vector<PiecePose> PhysicsWorld::poses() const { return core_->poses(); }
std::optional<PiecePose> PhysicsWorld::poseOf(const std::string& id) const { return core_->poseOf(id); }
std::optional<Vec3> PhysicsWorld::speedOf(const std::string& id) const { return core_->speedOf(id); }
double PhysicsWorld::mass(const std::string& id) const { return core_->mass(id); }
DebugLines PhysicsWorld::debugLines() { return core_->debugLines(); }

void PhysicsWorld::replaceWorld(const std::vector<Piece>& pieces, const std::vector<Bond>& bonds, double g) {
  core_->replaceWorld(pieces, bonds, g);
}
// Belongs after replaceWorld, which puts the clock back to 0 and would wipe out a time set
// earlier.
void PhysicsWorld::resumeClock(double time, long long steps) { core_->resumeClock(time, steps); }
void PhysicsWorld::dispose() { core_->dispose(); }

void PhysicsWorld::listen(PhysicsListener* listener) { core_->listen(listener); }
void PhysicsWorld::announce() const { core_->announce(); }
void PhysicsWorld::setJournal(WorldJournal* journal) { core_->setJournal(journal); }
const WorldJournal* PhysicsWorld::journal() const { return core_->journal(); }

// For example, at a rate of 1 with nothing left over, 0.04 s owes 2.4 steps of 1/60 s: two are
// taken if the budget allows, 0.4 is returned, and about 0.0067 s waits in left().
double PhysicsWorld::advance(double dt) { return core_->advance(dt); }
void PhysicsWorld::step() { core_->step(); }
double PhysicsWorld::time() const { return core_->time(); }
long long PhysicsWorld::steps() const { return core_->steps(); }
double PhysicsWorld::left() const { return core_->left(); }

bool PhysicsWorld::connect(const Bond& bond) { return core_->connect(bond); }
// The threshold is compared inclusively: a power of 5 releases a bond with threshold 5 and keeps
// one with 6.
void PhysicsWorld::releaseBonds(const std::string& id, double power) { core_->releaseBonds(id, power); }
std::vector<Bond> PhysicsWorld::bonds() const { return core_->bonds(); }

// A false result does not mean that nothing is held: a grab already going on survives a refused
// one.
bool PhysicsWorld::startGrab(const std::string& id, const Vec3& point) { return core_->startGrab(id, point); }
void PhysicsWorld::moveGrab(const Vec3& target) { core_->moveGrab(target); }
void PhysicsWorld::endGrab() { core_->endGrab(); }
bool PhysicsWorld::grabbing() const { return core_->grabbing(); }
std::optional<Vec3> PhysicsWorld::grabTarget() const { return core_->grabTarget(); }
// An empty `point` is passed on as it is, since it selects a push at the centre of mass, which
// sets no spin by its offset.
void PhysicsWorld::impulse(const std::string& id, const Vec3& direction, double strength,
                           const std::optional<Vec3>& point) {
  core_->impulse(id, direction, strength, point);
}
void PhysicsWorld::hit(const std::string& id, const Vec3& direction, double intensity,
                       const std::optional<Vec3>& point) {
  core_->hit(id, direction, intensity, point);
}
bool PhysicsWorld::split(const std::string& id, double power, const Vec3& direction,
                         const std::optional<Vec3>& point) {
  return core_->split(id, power, direction, point);
}
bool PhysicsWorld::rename(const std::string& id, std::string name) {
  return core_->rename(id, std::move(name));
}

}  // namespace molvar
