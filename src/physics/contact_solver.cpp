#include "physics/contact_solver.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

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
