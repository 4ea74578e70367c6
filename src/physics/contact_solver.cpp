#include "physics/contact_solver.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

// The moving body's velocities (or push velocities) as one pass works on them: copied in, worked on in
// place of its own and stored once at the end, since each row reads what the one before it wrote and a
// round trip through memory would stand between every two.
struct Motion {
  Motion(btSolverBody& body, bool push)
      : linearHome(push ? body.internalGetPushVelocity() : body.internalGetDeltaLinearVelocity()),
        angularHome(push ? body.internalGetTurnVelocity() : body.internalGetDeltaAngularVelocity()),
        linear(linearHome),
        angular(angularHome),
        linearFactor(body.m_linearFactor),
        angularFactor(body.m_angularFactor) {}
  ~Motion() {
    linearHome = linear;
    angularHome = angular;
  }
  Motion(const Motion&) = delete;
  Motion& operator=(const Motion&) = delete;

  btVector3& linearHome;
  btVector3& angularHome;
  btVector3 linear;
  btVector3 angular;
  const btVector3 linearFactor;
  const btVector3 angularFactor;
  btScalar largest = 0;
};

// The impulse along one row that brings its velocity error to zero with only the moving body
// responding, within the row's bounds; a friction row is bounded by its contact's normal impulse.
inline void solveRow(OneSidedRow& r, Motion& m, const std::vector<OneSidedRow>& contacts) {
  const btScalar error = r.target - (r.normal.dot(m.linear) + r.lever.dot(m.angular)) - r.held;
  btScalar lower = r.lower;
  btScalar upper = r.upper;
  if (r.contact >= 0) {
    upper = r.friction * contacts[static_cast<std::size_t>(r.contact)].total;
    lower = -upper;
  }
  const btScalar total = std::clamp(r.total + error * r.inverse, lower, upper);
  const btScalar change = total - r.total;
  if (change == 0) return;
  r.total = total;
  // As Bullet's own internalApplyImpulse: the same products in the same order.
  m.linear += r.linearStep * change * m.linearFactor;
  m.angular += r.turn * (change * m.angularFactor);
  m.largest = std::max(m.largest, std::abs(change * r.response));
}

enum class Rows { contacts, friction, push };

std::vector<OneSidedRow>& rowsOf(StackRun& run, Rows which) {
  return which == Rows::contacts ? run.contacts : which == Rows::friction ? run.friction : run.push;
}

// One pass over the chosen rows of each run still on, row by row in turn: runs that move different
// bodies are independent, so each run's rows see exactly what they would alone, while the processor works
// on the runs' chains of dependent rows at once. Raises each run's `change` to its pass's largest
// velocity change.
void solveTogether(StackRun* runs, const bool* on, int count, Rows which, btScalar* change) {
  std::optional<Motion> motions[kTogether];
  std::size_t longest = 0;
  for (int j = 0; j < count; ++j) {
    if (!on[j]) continue;
    motions[j].emplace(*runs[j].body, which == Rows::push);
    longest = std::max(longest, rowsOf(runs[j], which).size());
  }
  for (std::size_t i = 0; i < longest; ++i) {
    for (int j = 0; j < count; ++j) {
      if (!on[j]) continue;
      std::vector<OneSidedRow>& rows = rowsOf(runs[j], which);
      if (i < rows.size()) solveRow(rows[i], *motions[j], runs[j].contacts);
    }
  }
  for (int j = 0; j < count; ++j) {
    if (!on[j]) continue;
    change[j] = std::max(change[j], motions[j]->largest);
    motions[j].reset();  // stores the body's velocities
  }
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
  // Runs of one level move bodies of that level against lower ones, which none of them moves: runs of
  // one level that move different bodies are independent, and up to kTogether of them are solved side by
  // side.
  for (std::size_t at = 0; at < order_.size();) {
    int count = 0;
    int level = -1;
    while (at < order_.size() && count < kTogether) {
      const int k = order_[at];
      if (count > 0) {
        if (upperLevel(k) != level) break;
        const int moving = movingOf(k);
        bool taken = false;
        for (int j = 0; j < count; ++j) taken = taken || runs_[j].moving == moving;
        if (taken) break;
      }
      ++at;
      if (!gatherRun(k, info, runs_[count])) continue;
      if (count == 0) level = upperLevel(k);
      ++count;
    }
    if (count > 0) carry(count);
  }
}

int ContactSolver::upperLevel(int k) const {
  const btSolverConstraint& row = m_tmpSolverContactConstraintPool[ranked_[static_cast<std::size_t>(2 * k)]];
  return std::max(levels_[static_cast<std::size_t>(row.m_solverBodyIdA)],
                  levels_[static_cast<std::size_t>(row.m_solverBodyIdB)]);
}

int ContactSolver::movingOf(int k) const {
  const btSolverConstraint& head = m_tmpSolverContactConstraintPool[ranked_[static_cast<std::size_t>(2 * k)]];
  const bool movingIsB = levels_[static_cast<std::size_t>(head.m_solverBodyIdB)] >
                         levels_[static_cast<std::size_t>(head.m_solverBodyIdA)];
  return movingIsB ? head.m_solverBodyIdB : head.m_solverBodyIdA;
}

bool ContactSolver::gatherRun(int k, const btContactSolverInfo& info, StackRun& run) {
  const int frictionRows = m_tmpSolverContactFrictionConstraintPool.size();
  const int perContact = info.m_solverMode & SOLVER_USE_2_FRICTION_DIRECTIONS ? 2 : 1;
  const int first = ranked_[static_cast<std::size_t>(2 * k)];
  const int last = ranked_[static_cast<std::size_t>(2 * k + 1)];
  const btSolverConstraint& head = m_tmpSolverContactConstraintPool[first];
  btSolverBody& a = m_tmpSolverBodyPool[head.m_solverBodyIdA];
  btSolverBody& b = m_tmpSolverBodyPool[head.m_solverBodyIdB];
  const bool movingIsB = levels_[static_cast<std::size_t>(head.m_solverBodyIdB)] >
                         levels_[static_cast<std::size_t>(head.m_solverBodyIdA)];
  run.moving = movingIsB ? head.m_solverBodyIdB : head.m_solverBodyIdA;
  if (!standing_[static_cast<std::size_t>(run.moving)]) return false;
  btSolverBody& moving = movingIsB ? b : a;
  btSolverBody& held = movingIsB ? a : b;
  run.body = &moving;
  run.contacts.clear();
  run.friction.clear();
  run.push.clear();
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
    (push ? run.push : contact < 0 ? run.contacts : run.friction).push_back(r);
    return true;
  };
  contactAt_.clear();
  for (int i = first; i < last; ++i) {
    btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
    contactAt_.push_back(take(row, false, -1) ? static_cast<int>(run.contacts.size()) - 1 : -1);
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
  return true;
}

// Every pass takes the normal rows first and friction after them, until a pass changes the velocity by
// less than the tolerance; then the push rows the same way. Each run stops when its own passes settle.
void ContactSolver::carry(int count) {
  for (const bool push : {false, true}) {
    bool on[kTogether];
    for (int j = 0; j < kTogether; ++j) on[j] = j < count;
    for (int pass = 0; pass < kStackPasses; ++pass) {
      btScalar change[kTogether] = {};
      if (push) {
        solveTogether(runs_, on, count, Rows::push, change);
      } else {
        solveTogether(runs_, on, count, Rows::contacts, change);
        solveTogether(runs_, on, count, Rows::friction, change);
      }
      bool any = false;
      for (int j = 0; j < count; ++j) {
        on[j] = on[j] && !(change[j] < kStackTolerance);
        any = any || on[j];
      }
      if (!any) break;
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
