#include "physics/contact_solver.h"

#include <algorithm>
#include <cmath>

#include "physics/support.h"

namespace molvar {
namespace {

// The speed along a contact's normal at which its two bodies separate (negative while they close), from
// their velocities before the step or, with `pushed`, after the step's external forces too.
btScalar separatingSpeed(const btSolverConstraint& contact, const btSolverBody& a, const btSolverBody& b,
                         bool pushed) {
  const btScalar share = pushed ? 1 : 0;
  return contact.m_contactNormal1.dot(a.m_linearVelocity + a.m_externalForceImpulse * share) +
         contact.m_relpos1CrossNormal.dot(a.m_angularVelocity + a.m_externalTorqueImpulse * share) +
         contact.m_contactNormal2.dot(b.m_linearVelocity + b.m_externalForceImpulse * share) +
         contact.m_relpos2CrossNormal.dot(b.m_angularVelocity + b.m_externalTorqueImpulse * share);
}

// The separating speed w at the end of the bounce step after which the flight rises as high as the
// rebound speed would carry it, with the step ending a gap `gap` + w·dt apart and a closing acceleration
// `pull`. A fixed step that moves by each step's end velocity reaches gap + w²/(2·pull) − w·dt/2, so
// w² + pull·dt·w + 2·pull·gap − rebound² = 0; none when the rebound cannot even clear the gap.
btScalar reboundSpeed(btScalar rebound, btScalar gap, btScalar pull, btScalar dt) {
  const btScalar discriminant = pull * pull * dt * dt - 8 * pull * gap + 4 * rebound * rebound;
  if (!(discriminant > 0)) return 0;
  return std::max(btScalar(0), (std::sqrt(discriminant) - pull * dt) / 2);
}

constexpr int kUnranked = 1 << 30;
// Passes over one manifold's rows while its lower body holds still, and the velocity change (m/s) below
// which a pass is the last: the few points of a face contact settle within a handful.
constexpr int kStackPasses = 8;
constexpr btScalar kStackTolerance = 1e-4f;
// How far (metres) inside the polygon of its lower contacts a body's centre of mass must lie for the body
// to be carried: well under any piece's size, enough that a body at its balance point tips freely.
constexpr btScalar kStandingInset = 0.001f;

bool holdsStill(const btSolverBody& body) {
  return body.m_originalBody == nullptr || body.internalGetInvMass().isZero();
}

// Blocks, bricks, beams and panels are what users stack: only their contacts (with each other and with
// what does not move) are carried. Heaps of shards and rocks keep the solver's own answer.
bool stacked(const btSolverBody& body) {
  if (holdsStill(body)) return true;
  return body.m_originalBody->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

// Impulses along the rows that bring their velocity (or push velocity) errors to zero with only the
// moving body responding, within each row's bounds; friction rows are bounded by their contact's normal
// impulse. Returns the largest velocity change of the pass.
btScalar solvePass(btSolverBody& moving, std::vector<OneSidedRow>& rows, bool push,
                   const std::vector<OneSidedRow>& contacts) {
  // The moving body's velocities are worked on in place of its own and stored once at the end: each row
  // reads what the one before it wrote, and a round trip through memory would stand between every two.
  btVector3& linearHome = push ? moving.internalGetPushVelocity() : moving.internalGetDeltaLinearVelocity();
  btVector3& angularHome = push ? moving.internalGetTurnVelocity() : moving.internalGetDeltaAngularVelocity();
  btVector3 linear = linearHome;
  btVector3 angular = angularHome;
  const btVector3 linearFactor = moving.m_linearFactor;
  const btVector3 angularFactor = moving.m_angularFactor;
  btScalar largest = 0;
  for (OneSidedRow& r : rows) {
    const btScalar error = r.target - (r.normal.dot(linear) + r.lever.dot(angular)) - r.held;
    btScalar lower = r.lower;
    btScalar upper = r.upper;
    if (r.contact >= 0) {
      upper = r.friction * contacts[static_cast<std::size_t>(r.contact)].total;
      lower = -upper;
    }
    const btScalar total = std::clamp(r.total + error * r.inverse, lower, upper);
    const btScalar change = total - r.total;
    if (change == 0) continue;
    r.total = total;
    // As Bullet's own internalApplyImpulse: the same products in the same order.
    linear += r.linearStep * change * linearFactor;
    angular += r.turn * (change * angularFactor);
    largest = std::max(largest, std::abs(change * r.response));
  }
  linearHome = linear;
  angularHome = angular;
  return largest;
}

}  // namespace

btScalar ContactSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int bodyCount,
                                                          btPersistentManifold** manifolds, int manifoldCount,
                                                          btTypedConstraint** constraints,
                                                          int constraintCount,
                                                          const btContactSolverInfo& info,
                                                          btIDebugDraw* debugDrawer) {
  btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
      bodies, bodyCount, manifolds, manifoldCount, constraints, constraintCount, info, debugDrawer);
  carryStacks(info);
  return 0;
}

// Levels by breadth-first search from what does not move: a body resting on the ground is level 1, one
// on it level 2, and so on.
void ContactSolver::rankBodies() {
  const auto bodies = static_cast<std::size_t>(m_tmpSolverBodyPool.size());
  levels_.assign(bodies, kUnranked);
  edgeStart_.assign(bodies + 1, 0);
  const int rows = m_tmpSolverContactConstraintPool.size();
  for (int i = 0; i < rows; ++i) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
    ++edgeStart_[static_cast<std::size_t>(row.m_solverBodyIdA) + 1];
    ++edgeStart_[static_cast<std::size_t>(row.m_solverBodyIdB) + 1];
  }
  for (std::size_t i = 0; i < bodies; ++i) edgeStart_[i + 1] += edgeStart_[i];
  edges_.resize(static_cast<std::size_t>(edgeStart_[bodies]));
  std::vector<int> fill(edgeStart_.begin(), edgeStart_.end() - 1);
  for (int i = 0; i < rows; ++i) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
    edges_[static_cast<std::size_t>(fill[static_cast<std::size_t>(row.m_solverBodyIdA)]++)] =
        row.m_solverBodyIdB;
    edges_[static_cast<std::size_t>(fill[static_cast<std::size_t>(row.m_solverBodyIdB)]++)] =
        row.m_solverBodyIdA;
  }
  queue_.clear();
  for (std::size_t i = 0; i < bodies; ++i) {
    if (!holdsStill(m_tmpSolverBodyPool[static_cast<int>(i)])) continue;
    levels_[i] = 0;
    queue_.push_back(static_cast<int>(i));
  }
  for (std::size_t head = 0; head < queue_.size(); ++head) {
    const auto body = static_cast<std::size_t>(queue_[head]);
    for (int e = edgeStart_[body]; e < edgeStart_[body + 1]; ++e) {
      const auto other = static_cast<std::size_t>(edges_[static_cast<std::size_t>(e)]);
      if (levels_[other] != kUnranked) continue;
      levels_[other] = levels_[body] + 1;
      queue_.push_back(static_cast<int>(other));
    }
  }
}

void ContactSolver::carryStacks(const btContactSolverInfo& info) {
  const int rows = m_tmpSolverContactConstraintPool.size();
  if (rows == 0) return;
  rankBodies();
  // Runs of rows of one body pair (the points of one manifold follow each other) between levels.
  ranked_.clear();
  for (int i = 0; i < rows;) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
    int j = i + 1;
    while (j < rows && m_tmpSolverContactConstraintPool[j].m_solverBodyIdA == row.m_solverBodyIdA &&
           m_tmpSolverContactConstraintPool[j].m_solverBodyIdB == row.m_solverBodyIdB)
      ++j;
    const int a = levels_[static_cast<std::size_t>(row.m_solverBodyIdA)];
    const int b = levels_[static_cast<std::size_t>(row.m_solverBodyIdB)];
    if (a != b && std::min(a, b) != kUnranked && stacked(m_tmpSolverBodyPool[row.m_solverBodyIdA]) &&
        stacked(m_tmpSolverBodyPool[row.m_solverBodyIdB])) {
      ranked_.push_back(i);
      ranked_.push_back(j);
    }
    i = j;
  }
  order_.resize(ranked_.size() / 2);
  for (std::size_t k = 0; k < order_.size(); ++k) order_[k] = static_cast<int>(k);
  const auto upperLevel = [&](int k) {
    const btSolverConstraint& row =
        m_tmpSolverContactConstraintPool[ranked_[static_cast<std::size_t>(2 * k)]];
    return std::max(levels_[static_cast<std::size_t>(row.m_solverBodyIdA)],
                    levels_[static_cast<std::size_t>(row.m_solverBodyIdB)]);
  };
  std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) { return upperLevel(x) < upperLevel(y); });
  // A body is carried up from below only while it stands on what lies below it: a block overhanging the
  // edge of its support, or balanced on a point or an edge, is left to tip as the solver alone has it.
  const std::size_t bodyCount = levels_.size();
  if (below_.size() < bodyCount) below_.resize(bodyCount);
  for (std::size_t i = 0; i < bodyCount; ++i) below_[i].clear();
  for (const int k : order_) {
    const int first = ranked_[static_cast<std::size_t>(2 * k)];
    const int last = ranked_[static_cast<std::size_t>(2 * k + 1)];
    const btSolverConstraint& head = m_tmpSolverContactConstraintPool[first];
    const bool movingIsB = levels_[static_cast<std::size_t>(head.m_solverBodyIdB)] >
                           levels_[static_cast<std::size_t>(head.m_solverBodyIdA)];
    const auto moving = static_cast<std::size_t>(movingIsB ? head.m_solverBodyIdB : head.m_solverBodyIdA);
    for (int i = first; i < last; ++i) {
      const auto* point =
          static_cast<const btManifoldPoint*>(m_tmpSolverContactConstraintPool[i].m_originalContactPoint);
      if (point) below_[moving].push_back(point->getPositionWorldOnB());
    }
  }
  standing_.assign(bodyCount, 0);
  for (std::size_t i = 0; i < bodyCount; ++i) {
    if (below_[i].empty()) continue;
    const btVector3 centre = m_tmpSolverBodyPool[static_cast<int>(i)].getWorldTransform().getOrigin();
    standing_[i] = centreOverPoints(centre, below_[i], kStandingInset, hull_) ? 1 : 0;
  }
  const int frictionRows = m_tmpSolverContactFrictionConstraintPool.size();
  const int perContact = info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS ? 2 : 1;
  for (const int k : order_) {
    const int first = ranked_[static_cast<std::size_t>(2 * k)];
    const int last = ranked_[static_cast<std::size_t>(2 * k + 1)];
    const btSolverConstraint& head = m_tmpSolverContactConstraintPool[first];
    btSolverBody& a = m_tmpSolverBodyPool[head.m_solverBodyIdA];
    btSolverBody& b = m_tmpSolverBodyPool[head.m_solverBodyIdB];
    const bool movingIsB = levels_[static_cast<std::size_t>(head.m_solverBodyIdB)] >
                           levels_[static_cast<std::size_t>(head.m_solverBodyIdA)];
    if (!standing_[static_cast<std::size_t>(movingIsB ? head.m_solverBodyIdB : head.m_solverBodyIdA)])
      continue;
    btSolverBody& moving = movingIsB ? b : a;
    btSolverBody& held = movingIsB ? a : b;
    run_.clear();
    frictionRun_.clear();
    pushRun_.clear();
    const btVector3& heldLinear = held.internalGetDeltaLinearVelocity();
    const btVector3& heldAngular = held.internalGetDeltaAngularVelocity();
    const btVector3& heldPush = held.internalGetPushVelocity();
    const btVector3& heldTurn = held.internalGetTurnVelocity();
    const auto take = [&](btSolverConstraint& row, bool push, int contact) {
      OneSidedRow r;
      r.contact = contact;
      r.total = push ? row.m_appliedPushImpulse : row.m_appliedImpulse;
      r.normal = movingIsB ? row.m_contactNormal2 : row.m_contactNormal1;
      r.lever = movingIsB ? row.m_relpos2CrossNormal : row.m_relpos1CrossNormal;
      // Friction is passed on through the centre of mass alone: it stops the upper body creeping across
      // the lower, while the turn that tips a body over an edge stays the solver's own.
      r.turn = contact >= 0 ? btVector3(0, 0, 0)
               : movingIsB  ? row.m_angularComponentB
                            : row.m_angularComponentA;
      const btVector3& heldNormal = movingIsB ? row.m_contactNormal1 : row.m_contactNormal2;
      const btVector3& heldLever = movingIsB ? row.m_relpos1CrossNormal : row.m_relpos2CrossNormal;
      r.held = push ? heldNormal.dot(heldPush) + heldLever.dot(heldTurn)
                    : heldNormal.dot(heldLinear) + heldLever.dot(heldAngular);
      r.lower = row.m_lowerLimit;
      r.upper = row.m_upperLimit;
      r.friction = row.m_friction;
      const btScalar response = (r.normal * moving.internalGetInvMass()).dot(r.normal) + r.lever.dot(r.turn);
      if (!(response > 0) || !(row.m_jacDiagABInv > 0)) return false;
      r.response = response;
      r.linearStep = r.normal * moving.internalGetInvMass();
      r.inverse = 1 / response;
      r.target = (push ? row.m_rhsPenetration : row.m_rhs) / row.m_jacDiagABInv;
      (push ? pushRun_ : contact < 0 ? run_ : frictionRun_).push_back(r);
      return true;
    };
    contactAt_.clear();
    for (int i = first; i < last; ++i) {
      btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
      contactAt_.push_back(take(row, false, -1) ? static_cast<int>(run_.size()) - 1 : -1);
      if (info.m_splitImpulse && row.m_rhsPenetration != 0) take(row, true, -1);
    }
    for (int i = first; i < last; ++i) {
      const btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
      const int contact = contactAt_[static_cast<std::size_t>(i - first)];
      if (contact < 0) continue;
      for (int f = 0; f < perContact; ++f) {
        const int at = row.m_frictionIndex + f;
        if (at < 0 || at >= frictionRows) break;
        btSolverConstraint& friction = m_tmpSolverContactFrictionConstraintPool[at];
        if (friction.m_frictionIndex != i) break;
        take(friction, false, contact);
      }
    }
    // Friction first in every pass, so that each pass ends with the contacts holding: friction tips a
    // sliding body onto its leading edge, and the normal rows then keep that edge out of the ground.
    for (int pass = 0; pass < kStackPasses; ++pass) {
      const btScalar change =
          std::max(solvePass(moving, frictionRun_, false, run_), solvePass(moving, run_, false, run_));
      if (change < kStackTolerance) break;
    }
    for (int pass = 0; pass < kStackPasses; ++pass) {
      if (solvePass(moving, pushRun_, true, run_) < kStackTolerance) break;
    }
  }
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                    const btContactSolverInfo& info) {
  btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
  for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i)
    aimImpact(m_tmpSolverContactConstraintPool[i], info);
}

void ContactSolver::aimImpact(btSolverConstraint& contact, const btContactSolverInfo& info) {
  const auto& point = *static_cast<const btManifoldPoint*>(contact.m_originalContactPoint);
  const btSolverBody& a = m_tmpSolverBodyPool[contact.m_solverBodyIdA];
  const btSolverBody& b = m_tmpSolverBodyPool[contact.m_solverBodyIdB];
  const btScalar dt = info.m_timeStep;
  const btScalar closing = -separatingSpeed(contact, a, b, false);  // at the start of the step
  const btScalar pushedClosing = -separatingSpeed(contact, a, b, true);
  const btScalar gap = point.getDistance();  // negative when the surfaces overlap
  // Closing slowly, or not even reaching each other within this step: Bullet's own contact, without the
  // bounce that it would give a contact still short of touching.
  if (!(closing > info.m_restitutionVelocityThreshold) || pushedClosing * dt < gap) {
    if (gap > 0) contact.m_rhs = (-gap / dt + pushedClosing) * contact.m_jacDiagABInv;
    return;
  }
  const btScalar pull = (pushedClosing - closing) / dt;
  // Where the surfaces met: from the fixed step's motion over the gap (or back over the depth), the speed
  // that a continuous fall from the same height would have struck with.
  const btScalar struck =
      std::sqrt(std::max(btScalar(0), closing * closing + 2 * pull * gap + pull * closing * dt));
  const btScalar rebound = point.m_combinedRestitution * struck;
  // An overlap is pushed out in full within the step, by position alone.
  const btScalar depth = std::max(btScalar(0), -gap);
  const btScalar clearance = std::max(btScalar(0), gap);
  const btScalar target = reboundSpeed(rebound, clearance, pull, dt);
  contact.m_rhs = (target + pushedClosing) * contact.m_jacDiagABInv;
  contact.m_rhsPenetration = depth / dt * contact.m_jacDiagABInv;
}

}  // namespace molvar
