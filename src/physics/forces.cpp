// The interaction tools' forces: the grab spring and its anchor, impulses, and wind.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <glm/geometric.hpp>

#include "physics/bullet_convert.h"
#include "physics/world_core.h"
#include "scene/catalogue.h"
#include "scene/pieces.h"
#include "scene/vector_math.h"

namespace molvar {
namespace {

// How strongly wind takes a body: 2.2 / ∛(3 × density + mass), kept between a tenth and one and a half,
// so light, low-density pieces fly and heavy dense ones barely lean.
constexpr double kWindResponseScale = 2.2;
constexpr double kWindDensityWeight = 3;
constexpr double kLeastWindResponse = 0.1;
constexpr double kGreatestWindResponse = 1.5;

// The most that one push, or one step of wind, may change a body's velocity: a body at rest is given no
// more speed than a document can record, and Bullet's single-precision state stays far from overflow.
constexpr double kGreatestVelocityChange = kLinearLimit;
// Wind components beyond this would change the lightest body's velocity by more than that in one step.
constexpr double kGreatestWind = kGreatestVelocityChange / (kGreatestWindResponse * kStepLength);

// Each component held within ±limit; a component that is not a number stays one, for the pose guard to
// judge.
Vec3 clampedComponents(const Vec3& v, double limit) {
  return {std::clamp(v.x, -limit, limit), std::clamp(v.y, -limit, limit), std::clamp(v.z, -limit, limit)};
}

Vec3 shortenedTo(const Vec3& v, double longest) {
  const double length = glm::length(v);
  return length > longest ? v * (longest / length) : v;
}

// The direction of v, or nothing for a zero or broken vector. Components as large as a double holds
// still give their direction: they are scaled down before they are squared.
std::optional<Vec3> unitDirection(const Vec3& v) {
  const double scale = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
  if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
  return glm::normalize(v / scale);
}

void boundMotion(btRigidBody& body) {
  body.setLinearVelocity(toBullet(clampedComponents(fromBullet(body.getLinearVelocity()), kLinearLimit)));
  body.setAngularVelocity(toBullet(clampedComponents(fromBullet(body.getAngularVelocity()), kAngularLimit)));
}

double massOf(const btRigidBody& body) { return 1 / static_cast<double>(body.getInvMass()); }

// The anchor touches nothing, so one shape without extent serves every anchor of every world.
btCollisionShape& anchorShape() {
  static btEmptyShape shape;
  return shape;
}

// A kinematic body that the grab moves by hand; it belongs to no collision group, so it meets nothing.
std::unique_ptr<btRigidBody> makeAnchor(const Vec3& point) {
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &anchorShape());
  info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), toBullet(point));
  auto anchor = std::make_unique<btRigidBody>(info);
  anchor->setCollisionFlags(anchor->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
  anchor->forceActivationState(DISABLE_DEACTIVATION);
  return anchor;
}

// A zero-length spring from the anchor's origin to the picked point, free in rotation, so the piece
// hangs and swings from where it was taken.
std::unique_ptr<btTypedConstraint> makeGrabSpring(btRigidBody& anchor, btRigidBody& piece,
                                                  const btVector3& local, double mass) {
  const btTransform inAnchor = btTransform::getIdentity();
  const btTransform inPiece(btQuaternion::getIdentity(), local);
  auto spring = std::make_unique<btGeneric6DofSpring2Constraint>(anchor, piece, inAnchor, inPiece);
  // A lower limit above the upper one leaves an axis free.
  spring->setLinearLowerLimit(btVector3(1, 1, 1));
  spring->setLinearUpperLimit(btVector3(-1, -1, -1));
  spring->setAngularLowerLimit(btVector3(1, 1, 1));
  spring->setAngularUpperLimit(btVector3(-1, -1, -1));
  for (int axis = 0; axis < 3; ++axis) {
    spring->enableSpring(axis, true);
    spring->setStiffness(axis, static_cast<btScalar>(kGrabStiffness * mass));
    spring->setDamping(axis, static_cast<btScalar>(kGrabDamping * mass));
    spring->setEquilibriumPoint(axis, 0);
  }
  return spring;
}

}  // namespace

// A push or a grab acts on the piece: a point beyond its bounding sphere would act through a lever that no
// pointer can reach and spin the piece without bound, so it is drawn in onto that sphere.
Vec3 WorldCore::withinReach(const BodyEntry& entry, const Vec3& point) {
  btVector3 localCentre;
  btScalar radius = 0;
  entry.collider->getBoundingSphere(localCentre, radius);
  const btTransform pose(toBullet(entry.pose.rot), toBullet(entry.pose.pos));
  const Vec3 centre = fromBullet(pose(localCentre));
  return centre + shortenedTo(clampedComponents(point, kStageLimit) - centre, radius);
}

bool WorldCore::startGrab(BodyEntry& entry, const Vec3& picked) {
  const Quiet quiet = tell([&] {
    return WorldChange{.kind = WorldChange::Kind::startGrab, .id = entry.data.id, .vector = picked};
  });
  if (!entry.dynamic() || !finite(picked)) return false;
  const Vec3 point = withinReach(entry, picked);
  endGrab();
  GrabState grab;
  grab.entry = &entry;
  grab.anchor = makeAnchor(point);
  constexpr int kNoGroup = 0;
  world_->dynamics().addRigidBody(grab.anchor.get(), kNoGroup, kNoGroup);
  // The picked point in the piece's own frame, as drawn after the latest step.
  const btTransform pose(toBullet(entry.pose.rot), toBullet(entry.pose.pos));
  grab.held = fromBullet(pose.invXform(toBullet(point)));
  grab.target = point;
  grab_ = std::move(grab);
  holdGrabbedBody();
  return true;
}

// The spring takes the body that carries the held piece, its bonded group included, and keeps the
// strength of the piece itself: a heavy bonded structure lags and hangs lower than the piece alone would.
void WorldCore::holdGrabbedBody() {
  btRigidBody& body = movingBody(*grab_->entry);
  const btVector3 point = grab_->entry->body->getWorldTransform()(toBullet(grab_->held));
  grab_->joint = makeGrabSpring(*grab_->anchor, body, body.getWorldTransform().invXform(point),
                                massOf(*grab_->entry->body));
  constexpr bool kContactsStay = false;  // the anchor has none anyway
  world_->dynamics().addConstraint(grab_->joint.get(), kContactsStay);
  body.activate(true);
}

void WorldCore::letGoOfGrabbedBody() {
  if (!grab_->joint) return;
  world_->dynamics().removeConstraint(grab_->joint.get());
  grab_->joint.reset();
}

void WorldCore::moveGrab(const Vec3& target) {
  const Quiet quiet =
      tell([&] { return WorldChange{.kind = WorldChange::Kind::moveGrab, .vector = target}; });
  // A target that is not a number would carry the anchor, and with it the piece, out of the world; one
  // beyond the stage is chased only to its edge.
  if (grab_ && finite(target)) grab_->target = clampedComponents(target, kStageLimit);
}

// Bullet takes the kinematic anchor's velocity for this step from how far it was moved since the last.
void WorldCore::moveGrabAnchor() {
  if (!grab_) return;
  btTransform& transform = grab_->anchor->getWorldTransform();
  const Vec3 from = fromBullet(transform.getOrigin());
  Vec3 delta = grab_->target - from;
  const double length = glm::length(delta);
  if (length > kGrabTravelPerStep) delta *= kGrabTravelPerStep / length;
  transform.setOrigin(toBullet(from + delta));
}

// A grouped piece passes its push to the whole group, at its own centre when no point is given.
void WorldCore::impulse(BodyEntry& entry, const Vec3& direction, double strength,
                        const std::optional<Vec3>& point) {
  const Quiet quiet = tell([&] {
    return WorldChange{.kind = WorldChange::Kind::impulse,
                       .id = entry.data.id,
                       .vector = direction,
                       .point = point,
                       .value = strength};
  });
  const std::optional<Vec3> along = unitDirection(direction);
  if (!entry.dynamic() || !along || std::isnan(strength)) return;
  const double change = std::clamp(strength, -kGreatestVelocityChange, kGreatestVelocityChange);
  btRigidBody& body = movingBody(entry);
  const btVector3 kick = toBullet(*along * change * massOf(*entry.body));
  if (point && finite(*point)) {
    body.applyImpulse(kick, toBullet(withinReach(entry, *point)) - body.getCenterOfMassPosition());
  } else {
    body.applyImpulse(kick, entry.body->getCenterOfMassPosition() - body.getCenterOfMassPosition());
  }
  boundMotion(body);
  body.activate(true);
  if (entry.group) copyGroupMotion(*entry.group);
}

void WorldCore::applyWind(BodyEntry& entry) {
  const Vec3 held = clampedComponents(settings_.wind, kGreatestWind);
  const double strength = glm::dot(held, held);
  if (!entry.dynamic() || !(strength > kWindFloor)) return;
  const double mass = massOf(*entry.body);
  const double density = materialTable(entry.data.material).density;
  const double response = clamp(kWindResponseScale / std::cbrt(kWindDensityWeight * density + mass),
                                kLeastWindResponse, kGreatestWindResponse);
  btRigidBody& body = movingBody(entry);
  const Vec3 change = shortenedTo(held * response * kStepLength, kGreatestVelocityChange);
  body.applyImpulse(toBullet(change * mass),
                    entry.body->getCenterOfMassPosition() - body.getCenterOfMassPosition());
  body.activate(true);
}

// Whatever pushed them, and whatever the solver made of it, bodies enter each step no faster than a
// document can record, so a snapshot of the world always validates and Bullet meets only sane speeds.
void WorldCore::boundMotions() {
  for (const BodyEntry& entry : entries_) {
    if (entry.dynamic()) boundMotion(movingBody(entry));
  }
}

}  // namespace molvar
