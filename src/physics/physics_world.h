// The PhysicsWorld: the live pieces of a scene as rigid bodies, stepped at a fixed 60 steps per simulated
// second. This is the world's whole face to the rest of Molvar: pieces go in as records and come out as
// records, poses, masses and lines, by piece id; the engine (Bullet) stays behind it in WorldCore
// (world_core.h), which no header outside src/physics includes.
//
//   Settings        settings, configure (PhysicsSettings: playing, rate, wind, gravity, the work clock)
//   Bodies          add, remove, clearDebris, overlaps, intersectingPairs, shardFor, colliderFor
//   Records         by piece id: contains, pieceIds, read, snapshot, poses, poseOf, speedOf, mass, counts,
//                   debugLines
//   Building        replaceWorld, resumeClock, dispose
//   Listener        listen (PhysicsListener: added, removed, impact, fault), announce
//   Journal         setJournal: every change from outside, before it is made (world_journal.h)
//   Stepping        advance (real time → whole steps), step, time, steps, left
//   Bonds           connect, releaseBonds, disconnect, bonds
//   Tools           by piece id: startGrab, moveGrab, endGrab, impulse, hit, split, rename
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "physics/collider.h"
#include "physics/impact_rules.h"
#include "physics/step_length.h"
#include "physics/world_journal.h"
#include "scene/document.h"
#include "scene/pose.h"

namespace molvar {

class WorldCore;

// The lab view's physics lines: x, y, z and r, g, b, a per vertex, two vertices a line; and the contacts.
struct DebugLines {
  std::vector<float> vertices;
  std::vector<float> colors;
  std::vector<Vec3> contacts;
};

// Stepping rules: a slow display keeps real time by stepping every step a frame owes, as long as the
// steps of one `advance` cost at most kStepBudget seconds of work on `workClock`; past the budget the
// rest of what is owed is dropped, so a machine too slow for the scene slows the simulation instead of
// piling up work. A frame counts at most kLongestFrame of real time (a stall, a suspended machine, is
// not caught up), and no more than kMostStepsOwed steps are ever owed (four times the longest frame).
inline constexpr double kLongestFrame = 0.5;
inline constexpr int kMostStepsOwed = 120;
inline constexpr double kStepBudget = 0.04;
double steadySeconds();

// Bodies that leave this box (metres from the origin along any axis) are stopped where they were.
inline constexpr double kStageLimit = 220;
// Contacts may not damage a body during its first steps.
inline constexpr int kImmunitySteps = 10;
inline constexpr double kDefaultGravity = 9.81;
inline constexpr double kLeastGravity = -24;
inline constexpr double kGreatestGravity = 30;

// Bonds and applied forces.
inline constexpr double kUnlimitedPower = std::numeric_limits<double>::infinity();  // releases every bond
// The grab spring per unit of the held piece's mass: stiffness (1/s²) and damping (1/s), so that light and
// heavy pieces follow alike.
inline constexpr double kGrabStiffness = 95;
inline constexpr double kGrabDamping = 16;
inline constexpr double kGrabTravelPerStep = 0.24;  // metres the anchor moves at most per step (14.4 m/s)
inline constexpr double kWindFloor = 0.01;  // squared wind (m/s²)² at or below which wind does nothing

// What callers change of the simulation, in one record: read with `settings`, changed with `configure`.
struct PhysicsSettings {
  bool playing = false;              // whether `advance` steps
  double rate = 1;                   // playback rate, 0.1 to 4
  Vec3 wind{0, 0, 0};                // acceleration on dynamic bodies, m/s²
  double gravity = kDefaultGravity;  // downward, m/s², as the engine holds it
  // Seconds on a monotonic clock, read around the steps of `advance` to hold them to the step budget.
  std::function<double()> workClock = steadySeconds;
};

// What the world reports, synchronously from inside the operation that causes it. Every report does
// nothing unless overridden.
class PhysicsListener {
 public:
  virtual ~PhysicsListener() = default;
  // A body was made for the piece (as it was added, where it stands, its shard cell when it is one).
  virtual void added(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard);
  virtual void removed(const std::string& id);  // the piece's body is gone
  virtual void impact(const ImpactEvent& event);
  // A body's position stopped being finite; the body has been removed.
  virtual void fault();
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& settings() const;
  // Takes the whole record; a gravity that differs from the world's is clamped to [kLeastGravity,
  // kGreatestGravity] and wakes every dynamic body.
  void configure(PhysicsSettings settings);
  void setGravity(double g);  // `configure` with only the gravity changed
  // `configure` with one plain field changed.
  void setPlaying(bool playing);
  void setRate(double rate);
  void setWind(const Vec3& wind);
  void setWorkClock(std::function<double()> clock);
  double gravity() const;
  std::size_t dynamicCount() const;

  // The cut cell of a shard piece, from the cache or cut now; nothing for a piece without a fragment or
  // whose cut has no cell of its index.
  std::optional<Shard> shardFor(const Piece& piece);
  ColliderShape colliderFor(const Piece& piece, double scale = 1, const Shard* shard = nullptr) const;

  // Whether the piece got a body: false (and no callback) when the world is full or the id is already
  // live. The piece's position is kept inside ±kStageLimit.
  bool add(Piece piece);
  // Whether the piece, placed where it says and shrunk slightly so that touching does not count, would
  // intersect the ground or a live body other than the excluded ones.
  bool overlaps(const Piece& piece, const std::set<std::string>& excluded = {}) const;
  // The pairs (i < j) of these pieces that would intersect, each where its record says and shrunk as
  // `overlaps` shrinks them, so that pieces that only touch do not count.
  std::vector<std::pair<std::size_t, std::size_t>> intersectingPairs(std::span<const Piece> pieces);
  void remove(const std::string& id);
  void clearDebris();    // removes every shard piece, then empties the shard cache
  void disposeShards();  // empties the shard cache

  // Records by piece id, for the drawing and the interface: whether a piece is live, the live ids in
  // insertion order, the piece with its body's current pose, velocities and sleep, where each live piece
  // is now and was before the latest step, one piece's, its linear velocity at the start of the latest
  // step, and its mass in kg (0 for a fixed or unknown piece).
  bool contains(const std::string& id) const;
  std::vector<std::string> pieceIds() const;
  std::size_t pieceCount() const;
  std::size_t debrisCount() const;  // live pieces with a fragment record
  std::optional<Piece> read(const std::string& id) const;
  std::vector<Piece> snapshot() const;  // `read` of every live piece, in insertion order
  std::vector<PiecePose> poses() const;
  std::optional<PiecePose> poseOf(const std::string& id) const;
  std::optional<Vec3> speedOf(const std::string& id) const;
  double mass(const std::string& id) const;
  // The engine's wireframe of every collider and the latest contact points, for the lab view.
  DebugLines debugLines();

  // Replaces the scene: `removed` for every old piece, a new engine world with gravity g, then the pieces
  // and bonds added in order (refusals skipped). Leaves the simulation paused at time 0; keeps `rate`.
  void replaceWorld(const std::vector<Piece>& pieces, const std::vector<Bond>& bonds, double g);
  // Sets the clock of a world just rebuilt from a recorded moment, so that it goes on from that moment.
  void resumeClock(double time, long long steps);
  void dispose();  // releases the engine; the world is not used afterwards

  // The one listener of the world's reports; nullptr (the start) reports to nobody. The listener must
  // outlive the world or be replaced first.
  void listen(PhysicsListener* listener);
  // Reports every live piece as `added` again, in insertion order, for a listener that let go of them.
  void announce() const;
  // The journal told of every change from outside and of every step; nullptr (the start) keeps none. Not
  // owned: it must outlive the world or be taken off first.
  void setJournal(WorldJournal* journal);
  const WorldJournal* journal() const;

  // Steps the whole steps that dt seconds of real time owe while playing, within the step budget;
  // returns the fraction of a step by which drawing interpolates from the previous pose to the pose, or 1
  // when paused. Stops at once after a fault.
  double advance(double dt);
  void step();
  double time() const;      // simulated seconds since the scene was built
  long long steps() const;  // whole steps since the scene was built
  double left() const;      // simulated seconds owed but not yet stepped

  // A bond holds its two pieces in the relative pose they had when it was made; contacts between them are
  // off while it lives. The engine never breaks it: only releaseBonds, disconnect and removal do.
  // Dynamic pieces joined by bonds, directly or through others, move as one rigid body until a bond goes;
  // a bond to a fixed or kinematic piece is a fixed joint.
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

  // The tools, on a live piece; nothing (false) for an id that is not live. Only dynamic pieces respond.
  // A grab drags the picked point of a piece after a collider-less anchor body on a spring scaled by the
  // piece's mass; the anchor chases `moveGrab`'s target at a bounded speed.
  //
  // False (and any grab held goes on) for a piece that is not dynamic; otherwise ends any grab held and
  // takes hold of the piece at `point` (world coordinates, picked on its latest pose).
  bool startGrab(const std::string& id, const Vec3& point);
  void moveGrab(const Vec3& target);  // nothing without a grab
  void endGrab();
  bool grabbing() const;
  std::optional<Vec3> grabTarget() const;  // where the held piece is dragged to
  // Changes the piece's velocity by `strength` m/s (at most kLinearLimit) along `direction`, at `point`
  // when given (drawn in onto the piece's bounding sphere; it also sets the piece spinning) or at its centre
  // of mass; nothing for a zero direction or a piece that is not dynamic. No body is ever left moving
  // faster than kLinearLimit and kAngularLimit along any axis.
  void impulse(const std::string& id, const Vec3& direction, double strength,
               const std::optional<Vec3>& point = std::nullopt);
  // The impact tool's strike at `point` (the piece's centre without one), with an intensity from 0 to 1:
  // the piece splits, or its bonds are tested and it is pushed along `direction`. Raises exactly one
  // event either way.
  void hit(const std::string& id, const Vec3& direction, double intensity,
           const std::optional<Vec3>& point = std::nullopt);
  // Replaces the piece by its shards, scattered outwards and along `direction`; false (nothing changed)
  // when it may not split at this power or the world lacks room for its shards.
  bool split(const std::string& id, double power, const Vec3& direction,
             const std::optional<Vec3>& point = std::nullopt);
  // Names a live piece; false for an id that is not live. Only the record changes: the body stays.
  bool rename(const std::string& id, std::string name);

  // The engine side, for src/physics itself, its probes and its own tests (world_core.h names Bullet's
  // types, so nothing else includes it).
  WorldCore& core() { return *core_; }
  const WorldCore& core() const { return *core_; }

 private:
  std::unique_ptr<WorldCore> core_;
};

}  // namespace molvar
