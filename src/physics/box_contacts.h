// Box against box contacts that reach across a small gap.
//
// Bullet's box-box test reports contacts only once two boxes overlap. A column of blocks stacked with a
// hair of air between them (or exactly touching, which rounding turns into a hair either way) then has no
// contact anywhere until each block has sunk into the one below: the blocks above fall freely one step
// after another, the wave of late contacts climbs the column, and the upper blocks arrive fast and deep
// enough to crack the lower ones or knock the column over.
//
// Here the two boxes are tested grown by a small reach, and every contact found is moved back onto the
// real surfaces with its real distance, positive across a gap. The contact solver lets such a contact
// close exactly its gap within the step, so a block comes to rest on the one below in the step in which
// it reaches it, and never sinks into it.
#pragma once

#include <btBulletCollisionCommon.h>

namespace molvar {

// The reach of the grown test: a share of the thinner box's smallest half extent, at most kBoxReachCap.
inline constexpr double kBoxReachShare = 0.2;
inline constexpr double kBoxReachCap = 0.003;  // metres: a 1 mm gap is bridged with room to spare

class BoxContactAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  BoxContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* first,
                      const btCollisionObjectWrapper* second);
  ~BoxContactAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

  struct CreateFunc : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* first,
                                                   const btCollisionObjectWrapper* second) override;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
};

}  // namespace molvar
