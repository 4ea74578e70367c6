// Stepping: real time into whole fixed steps, one step's order of work, and the pose guard.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "physics/bullet_convert.h"
#include "physics/world_core.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

// Accumulated time this close below a whole step counts as the step: repeated fractions of 1/60 do not
// add up to exactly 1/60 in binary.
constexpr double kStepSlack = 1e-9;

bool finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool finite(const btQuaternion& q) { return finite(btVector3(q.x(), q.y(), q.z())) && std::isfinite(q.w()); }

bool onStage(const btVector3& p) {
  return std::max({std::abs(p.x()), std::abs(p.y()), std::abs(p.z())}) <= kStageLimit;
}

}  // namespace

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double WorldCore::advance(double dt) {
  if (!settings_.playing) return 1;
  const double frame = std::isfinite(dt) ? clamp(dt, 0, kLongestFrame) : 0;
  left_ = std::min(left_ + frame * settings_.rate, kMostStepsOwed * kStepLength);
  faulted_ = false;
  const double start = settings_.workClock();
  while (left_ >= kStepLength - kStepSlack && !faulted_) {
    step();
    left_ = std::max(0.0, left_ - kStepLength);
    // What the budget could not step is let go; the fraction of a step stays for interpolation.
    if (left_ >= kStepLength - kStepSlack && settings_.workClock() - start >= kStepBudget)
      left_ = std::fmod(left_, kStepLength);
  }
  return std::min(1.0, left_ / kStepLength);
}

void WorldCore::step() {
  if (journal_ && journalDepth_ == 0) journal_->stepping(face_);
  const Quiet quiet(*this);
  moveGrabAnchor();
  sampleBodies();
  boundMotions();
  world_->step();
  copyGroupMotions();
  ++steps_;
  time_ += kStepLength;
  contacts_.clear();
  world_->collectReports(queue_);
  guardPoses();
  processContacts();
}

void WorldCore::sampleBodies() {
  // A non-finite velocity would spread through the contact solver into every body this one touches.
  // It is taken out of the engine now and judged after the step as the pose it would have given. Every
  // piece is judged before any body is stilled, so the members of a bonded group share its verdict.
  lostVelocities_.clear();
  for (const BodyEntry& entry : entries_) {
    const btRigidBody& body = movingBody(entry);
    const bool linearLost = !finite(body.getLinearVelocity());
    if (linearLost || !finite(body.getAngularVelocity()))
      lostVelocities_.emplace_back(entry.data.id, linearLost ? Verdict::drop : Verdict::stop);
  }
  for (const auto& [id, verdict] : lostVelocities_) {
    const BodyEntry& entry = *entries_.find(id);
    for (btRigidBody* body : {entry.body.get(), &movingBody(entry)}) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  // A grouped piece's own body already holds the group's motion at that piece: it is copied after every
  // step and every push.
  for (BodyEntry& entry : entries_) {
    entry.last = entry.pose;
    entry.speed = fromBullet(entry.body->getLinearVelocity());
    applyWind(entry);
  }
}

void WorldCore::guardPoses() {
  // The verdicts are gathered first and acted on after, so removals cannot disturb the pass.
  std::vector<std::pair<std::string, Verdict>> verdicts;
  for (BodyEntry& entry : entries_) {
    const btTransform& transform = entry.body->getWorldTransform();
    const btVector3 origin = transform.getOrigin();
    const btQuaternion rotation = transform.getRotation();
    Verdict verdict = Verdict::keep;
    if (!finite(origin)) {
      verdict = Verdict::drop;
    } else if (!finite(rotation) || !onStage(origin)) {
      verdict = Verdict::stop;
    }
    for (const auto& [id, byVelocity] : lostVelocities_) {
      if (id == entry.data.id) verdict = std::max(verdict, byVelocity);
    }
    if (verdict == Verdict::keep) {
      entry.pose = {fromBullet(origin), fromBullet(rotation)};
    } else {
      verdicts.emplace_back(entry.data.id, verdict);
    }
  }
  for (const auto& [id, verdict] : verdicts) restoreLostBody(id, verdict);
}

void WorldCore::restoreLostBody(const std::string& id, Verdict verdict) {
  BodyEntry* entry = entries_.find(id);
  if (!entry) return;  // a callback of an earlier verdict removed it
  if (entry->group) {
    restoreGroup(*entry->group);
  } else {
    restoreOwnBody(*entry);
  }
  btRigidBody& body = movingBody(*entry);
  if (verdict == Verdict::stop) {
    // Only left the stage or lost its rotation: it stays in the scene, stopped where it was.
    body.forceActivationState(ISLAND_SLEEPING);
    if (entry->group) copyGroupMotion(*entry->group);
    world_->dynamics().updateSingleAabb(&body);
    return;
  }
  remove(id);
  faulted_ = true;
  listener_->fault();
}

void WorldCore::restoreOwnBody(BodyEntry& entry) {
  btRigidBody& body = *entry.body;
  body.setWorldTransform(btTransform(toBullet(entry.last.rot), toBullet(entry.last.pos)));
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.activate(true);
  entry.pose = entry.last;
}

}  // namespace molvar
