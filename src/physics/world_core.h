// The engine side of the PhysicsWorld, inside src/physics only: the live pieces as Bullet rigid bodies
// (BodyEntry), their bonds, groups and grab, and the steps. PhysicsWorld (physics_world.h) is its face to
// the rest of Molvar and keeps Bullet's types out of every header it includes; the world's own tests and
// read-only probes reach this class through `PhysicsWorld::core()`.
//
//   Building        makeWorld, replaceWorld, dispose
//   Bodies          add, remove, clearDebris, overlaps, read, snapshot, shardFor, colliderFor
//   Records         by piece id: contains, pieceIds, read, poses, poseOf, speedOf, mass, counts, debugLines,
//                   and the tools by id (world_records.cpp)
//   Stepping        advance (real time → whole steps), step (one step: pose guard, contact reports)
//   Settings        settings, configure (PhysicsSettings: playing, rate, wind, gravity, the work clock)
//   Listener        listen (PhysicsListener: added, removed, impact, fault), announce
//   Journal         setJournal: every change from outside, before it is made (world_journal.h)
//
// Bonds, impacts and the grab/force tools build on this class; `step` marks where each of them acts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "physics/body_entry.h"
#include "physics/collider.h"
#include "physics/engine_world.h"
#include "physics/impact_rules.h"
#include "physics/physics_world.h"
#include "physics/rigid_group.h"
#include "physics/world_journal.h"
#include "scene/document.h"

namespace molvar {

// A live bond: the record it was made from and, when one of its pieces is fixed or kinematic, the joint
// that holds it. A bond between two dynamic pieces has no joint: their bonded group holds them.
struct Connection {
  Bond spec;
  std::unique_ptr<btTypedConstraint> joint;
  // The entries of `spec.a` and `spec.b`. A connection goes before either of its pieces does.
  BodyEntry* first = nullptr;
  BodyEntry* second = nullptr;
};

// The piece held by the grab tool, dragged by a spring from a collider-less anchor body.
struct GrabState {
  BodyEntry* entry = nullptr;
  std::unique_ptr<btRigidBody> anchor;
  std::unique_ptr<btTypedConstraint> joint;
  Vec3 target{0, 0, 0};
  Vec3 held{0, 0, 0};  // the picked point in the piece's own frame
};

class WorldCore {
 public:
  // `face` is the PhysicsWorld that owns this core, named to the journal as the world that changes.
  explicit WorldCore(const PhysicsWorld& face);
  ~WorldCore();
  WorldCore(const WorldCore&) = delete;
  WorldCore& operator=(const WorldCore&) = delete;

  // A fresh engine world with the ground and gravity g (not clamped).
  static std::unique_ptr<EngineWorld> makeWorld(double g);

  const PhysicsSettings& settings() const { return settings_; }
  // Takes the whole record; a gravity that differs from the world's is clamped to [kLeastGravity,
  // kGreatestGravity] and wakes every dynamic body.
  void configure(PhysicsSettings settings);
  void setGravity(double g);  // `configure` with only the gravity changed
  // `configure` with one plain field changed.
  void setPlaying(bool playing) { settings_.playing = playing; }
  void setRate(double rate) { settings_.rate = rate; }
  void setWind(const Vec3& wind) { settings_.wind = wind; }
  void setWorkClock(std::function<double()> clock) { settings_.workClock = std::move(clock); }
  double gravity() const { return settings_.gravity; }
  std::size_t dynamicCount() const;

  // The cut cell of a shard piece, from the cache or cut now; nothing for a piece without a fragment or
  // whose cut has no cell of its index.
  std::optional<Shard> shardFor(const Piece& piece);
  ColliderShape colliderFor(const Piece& piece, double scale = 1, const Shard* shard = nullptr) const;

  // The new entry, or nullptr (and no callback) when the world is full or the id is already live.
  // The piece's position is kept inside ±kStageLimit.
  BodyEntry* add(Piece piece);
  // Whether the piece, placed where it says and shrunk slightly so that touching does not count, would
  // intersect the ground or a live body other than the excluded ones.
  bool overlaps(const Piece& piece, const std::set<std::string>& excluded = {}) const;
  // The pairs (i < j) of these pieces that would intersect, each where its record says and shrunk as
  // `overlaps` shrinks them, so that pieces that only touch do not count (piece_overlap.cpp).
  std::vector<std::pair<std::size_t, std::size_t>> intersectingPairs(std::span<const Piece> pieces);
  void remove(const std::string& id);
  void clearDebris();    // removes every shard piece, then empties the shard cache
  void disposeShards();  // empties the shard cache

  // Records by piece id, for the drawing and the interface: whether a piece is live, the live ids in
  // insertion order, a piece as `read` gives it, where each live piece is now and was before the latest
  // step, one piece's, its linear velocity at the start of the latest step, and its mass in kg (0 for a
  // fixed or unknown piece).
  bool contains(const std::string& id) const { return entries_.contains(id); }
  std::vector<std::string> pieceIds() const { return entries_.ids(); }
  std::size_t pieceCount() const { return entries_.size(); }
  std::size_t debrisCount() const;  // live pieces with a fragment record
  std::optional<Piece> read(const std::string& id) const;
  std::vector<PiecePose> poses() const;
  std::optional<PiecePose> poseOf(const std::string& id) const;
  std::optional<Vec3> speedOf(const std::string& id) const;
  double mass(const std::string& id) const;
  // The engine's wireframe of every collider and the latest contact points, for the lab view.
  DebugLines debugLines();
  Piece read(const BodyEntry& entry) const;  // the piece with the body's current pose, velocities and sleep
  std::vector<Piece> snapshot() const;       // `read` of every entry, in insertion order

  // Replaces the scene: `removed` for every old piece, a new engine world with gravity g, then the pieces
  // and bonds added in order (refusals skipped). Leaves the simulation paused at time 0; keeps `rate`.
  void replaceWorld(const std::vector<Piece>& pieces, const std::vector<Bond>& bonds, double g);
  // Sets the clock of a world just rebuilt from a recorded moment, so that it goes on from that moment.
  void resumeClock(double time, long long steps);

  // The one listener of the world's reports; nullptr (the start) reports to nobody. The listener must
  // outlive the world or be replaced first.
  void listen(PhysicsListener* listener);
  // Reports every live piece as `added` again, in insertion order, for a listener that let go of them.
  void announce() const;
  // The journal told of every change from outside and of every step; nullptr (the start) keeps none. Not
  // owned: it must outlive the world or be taken off first.
  void setJournal(WorldJournal* journal) { journal_ = journal; }
  const WorldJournal* journal() const { return journal_; }

  // Steps the whole steps that dt seconds of real time owe while playing, within the step budget;
  // returns the fraction of a step by which drawing interpolates from `last` to `pose`, or 1 when
  // paused. Stops at once after a fault.
  double advance(double dt);
  void step();

  // --- Bonds ------------------------------------------------------------------------------------------
  // A bond holds its two pieces in the relative pose they had when it was made; contacts between them are
  // off while it lives. The engine never breaks it: only releaseBonds, disconnect and removal do.
  // Dynamic pieces joined by bonds, directly or through others, move as one rigid body (a RigidGroup)
  // until a bond goes; a bond to a fixed or kinematic piece is a fixed joint.
  //
  // Bonds two live pieces as they lie now; false (nothing changed) when either is missing, both are one
  // piece, or the pair is already bonded in either order.
  bool connect(const Bond& bond);
  // Releases the piece's bonds whose threshold is at most `power`; the others keep their order.
  void releaseBonds(const std::string& id, double power = kUnlimitedPower);
  // Releases every bond of every listed piece.
  template <typename Ids>
  void disconnect(const Ids& ids) {
    for (const std::string& id : ids) releaseBonds(id);
  }
  std::vector<Bond> bonds() const;  // the live bonds, in the order they were made
  const std::vector<std::unique_ptr<RigidGroup>>& groups() const { return groups_; }
  // The engine body that carries the piece: its bonded group's, or its own.
  btRigidBody& movingBody(const BodyEntry& entry) const;

  // --- Grab and applied forces ------------------------------------------------------------------------
  // Only dynamic pieces respond. A grab drags the picked point of a piece after a collider-less anchor
  // body on a spring scaled by the piece's mass; the anchor chases `moveGrab`'s target at a bounded speed.
  //
  // False (and any grab held goes on) for a piece that is not dynamic; otherwise ends any grab held and
  // takes hold of the piece at `point` (world coordinates, picked on its latest pose).
  bool startGrab(BodyEntry& entry, const Vec3& point);
  void moveGrab(const Vec3& target);  // nothing without a grab
  // Changes the piece's velocity by `strength` m/s (at most kLinearLimit) along `direction`, at `point`
  // when given (drawn in onto the piece's bounding sphere; it also sets the piece spinning) or at its centre
  // of mass; nothing for a zero direction or a piece that is not dynamic. No body is ever left moving
  // faster than kLinearLimit and kAngularLimit along any axis.
  void impulse(BodyEntry& entry, const Vec3& direction, double strength,
               const std::optional<Vec3>& point = std::nullopt);

  // Impacts, damage and splitting. Contact processing at the end of every step turns the engine's
  // reports into bond releases, splits and ImpactEvents; the impact tool strikes through `hit`.
  //
  // Replaces the piece by its shards, scattered outwards and along `direction`; false (nothing changed)
  // when it may not split at this power or the world lacks room for its shards. `direction` and `point`
  // are taken by value: a caller may pass the piece's own pose, which goes with the piece.
  bool split(BodyEntry& entry, double power, Vec3 direction, Vec3 point);
  // The impact tool's strike at `point`, with an intensity from 0 to 1: the piece splits, or its bonds
  // are tested and it is pushed along `direction`. Raises exactly one event either way.
  void hit(BodyEntry& entry, const Vec3& direction, double intensity, const Vec3& point);

  // The tools by piece id, for callers outside the world: as above, on the live piece; nothing (false)
  // for an id that is not live. A hit without a point strikes the piece's centre.
  bool startGrab(const std::string& id, const Vec3& point);
  void impulse(const std::string& id, const Vec3& direction, double strength,
               const std::optional<Vec3>& point = std::nullopt);
  void hit(const std::string& id, const Vec3& direction, double intensity,
           const std::optional<Vec3>& point = std::nullopt);
  bool split(const std::string& id, double power, const Vec3& direction,
             const std::optional<Vec3>& point = std::nullopt);
  // Names a live piece; false for an id that is not live. Only the record changes: the body stays.
  bool rename(const std::string& id, std::string name);
  bool grabbing() const { return grab_.has_value(); }
  std::optional<Vec3> grabTarget() const;  // where the held piece is dragged to

  void endGrab();
  void dispose();  // releases the engine; the world is not used afterwards

  EngineWorld& world() { return *world_; }
  const EngineWorld& world() const { return *world_; }
  const std::vector<ContactReport>& queue() const { return queue_; }
  const EntryMap& entries() const { return entries_; }
  BodyEntry* find(const std::string& id) const { return entries_.find(id); }
  const std::unordered_map<ColliderHandle, BodyEntry*>& colliders() const { return colliders_; }
  const std::vector<Connection>& connections() const { return connections_; }
  const std::map<std::string, std::vector<Shard>>& shards() const { return shards_; }
  double left() const { return left_; }
  const std::optional<GrabState>& grab() const { return grab_; }
  double time() const { return time_; }
  long long steps() const { return steps_; }
  const std::vector<Vec3>& contacts() const { return contacts_; }

  // The world's state, in the order of its record.
 private:
  const PhysicsWorld& face_;
  std::unique_ptr<EngineWorld> world_;
  std::vector<ContactReport> queue_;  // the contact-force reports of the latest step
  EntryMap entries_;
  std::unordered_map<ColliderHandle, BodyEntry*> colliders_;
  std::vector<Connection> connections_;
  std::vector<std::unique_ptr<RigidGroup>> groups_;
  std::map<std::string, std::vector<Shard>> shards_;  // source piece id → its cut
  double left_ = 0;                                   // simulated seconds accumulated but not yet stepped
  std::optional<GrabState> grab_;
  double time_ = 0;
  long long steps_ = 0;
  PhysicsSettings settings_;
  PhysicsListener* listener_;  // never null: a silent one when nobody listens
  // Told of every change from outside and of every step while set; not owned.
  WorldJournal* journal_ = nullptr;
  std::vector<Vec3> contacts_;  // contact points of the latest step, for the lab view

  // The journal hears only the outermost change; what that change does in turn is part of replaying it.
  struct Quiet {
    explicit Quiet(WorldCore& world) : world(world) { ++world.journalDepth_; }
    ~Quiet() { --world.journalDepth_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
    WorldCore& world;
  };
  template <typename MakeChange>
  Quiet tell(MakeChange make) {
    if (journal_ && journalDepth_ == 0) journal_->change(face_, make());
    return Quiet(*this);
  }
  int journalDepth_ = 0;

  // What the pose guard does with a body: keep its new pose, stop it at its last one, or drop it.
  enum class Verdict { keep, stop, drop };

  void moveGrabAnchor();
  void sampleBodies();
  void applyWind(BodyEntry& entry);
  void boundMotions();
  static Vec3 withinReach(const BodyEntry& entry, const Vec3& point);
  void guardPoses();
  void restoreLostBody(const std::string& id, Verdict verdict);
  void restoreOwnBody(BodyEntry& entry);
  void processContacts();
  // Impacts, damage and splitting: the parts of contact processing.
  void judgeReport(const ContactReport& report, CandidateTable<BodyEntry*>& candidates);
  void handleCandidate(const std::string& id, const ImpactCandidate& candidate);
  Vec3 contactPoint(const ContactReport& report, const Vec3& fallback) const;
  void releaseEngineObjects();
  // Bonded groups: after bonds were made or released among these pieces, the groups they belong to are
  // taken apart and formed again from the bonds that are left.
  void regroup(const std::vector<BodyEntry*>& touched);
  std::vector<BodyEntry*> withGroupmates(const std::vector<BodyEntry*>& touched) const;
  void dissolve(RigidGroup& group);
  void formGroups(const std::vector<BodyEntry*>& pieces);
  void attachJoint(Connection& connection);
  void detachJoint(Connection& connection);
  void holdGrabbedBody();
  void letGoOfGrabbedBody();
  void copyGroupMotions();
  void restoreGroup(RigidGroup& group);

  ColliderHandle nextHandle_ = kGroundHandle + 1;
  std::vector<std::pair<std::string, Verdict>> lostVelocities_;  // bodies found with a non-finite velocity
  bool faulted_ = false;  // a fault was raised during the current `advance`
  // While a document's bonds are connected one by one, grouping waits for the last of them.
  bool deferGrouping_ = false;
  std::vector<BodyEntry*> deferredGrouping_;
};

}  // namespace molvar
