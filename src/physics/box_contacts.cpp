#include "physics/box_contacts.h"

#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

namespace molvar {
namespace {

btScalar smallest(const btVector3& v) { return std::min({v.x(), v.y(), v.z()}); }

// A point held inside a box (its half extents) placed at `pose`.
btVector3 within(const btVector3& point, const btTransform& pose, const btVector3& half) {
  btVector3 local = pose.invXform(point);
  local.setMax(-half);
  local.setMin(half);
  return pose(local);
}

// Takes the contacts of the grown boxes back onto the real ones: the point on the second box moves in by
// the reach along the normal and is held within both boxes' faces (the grown faces reach past the real
// corners), and the distance grows by both reaches.
class ShrunkResult : public btDiscreteCollisionDetectorInterface::Result {
 public:
  ShrunkResult(btManifoldResult& out, btScalar reach, const btTransform& firstPose,
               const btVector3& firstHalf, const btTransform& secondPose, const btVector3& secondHalf)
      : out_(out),
        reach_(reach),
        firstPose_(firstPose),
        firstHalf_(firstHalf),
        secondPose_(secondPose),
        secondHalf_(secondHalf) {}

  void setShapeIdentifiersA(int part, int index) override { out_.setShapeIdentifiersA(part, index); }
  void setShapeIdentifiersB(int part, int index) override { out_.setShapeIdentifiersB(part, index); }

  void addContactPoint(const btVector3& normalOnSecond, const btVector3& pointOnSecond,
                       btScalar depth) override {
    const btScalar distance = depth + 2 * reach_;
    btVector3 onSecond = pointOnSecond - normalOnSecond * reach_;
    // The matching point on the first box lies `distance` along the normal; both are kept on their faces.
    const btVector3 onFirst = within(onSecond + normalOnSecond * distance, firstPose_, firstHalf_);
    onSecond = within(onFirst - normalOnSecond * distance, secondPose_, secondHalf_);
    out_.addContactPoint(normalOnSecond, onSecond, distance);
  }

 private:
  btManifoldResult& out_;
  btScalar reach_;
  const btTransform& firstPose_;
  btVector3 firstHalf_;
  const btTransform& secondPose_;
  btVector3 secondHalf_;
};

}  // namespace

BoxContactAlgorithm::BoxContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* first,
                                         const btCollisionObjectWrapper* second)
    : btActivatingCollisionAlgorithm(info, first, second) {
  if (m_dispatcher->needsCollision(first->getCollisionObject(), second->getCollisionObject()))
    manifold_ = m_dispatcher->getNewManifold(first->getCollisionObject(), second->getCollisionObject());
}

BoxContactAlgorithm::~BoxContactAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void BoxContactAlgorithm::processCollision(const btCollisionObjectWrapper* first,
                                           const btCollisionObjectWrapper* second,
                                           const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
  if (!manifold_) return;
  const auto& firstBox = static_cast<const btBoxShape&>(*first->getCollisionShape());
  const auto& secondBox = static_cast<const btBoxShape&>(*second->getCollisionShape());
  const btVector3 firstHalf = firstBox.getHalfExtentsWithMargin();
  const btVector3 secondHalf = secondBox.getHalfExtentsWithMargin();
  const btScalar reach =
      std::min(static_cast<btScalar>(kBoxReachCap),
               static_cast<btScalar>(kBoxReachShare) * std::min(smallest(firstHalf), smallest(secondHalf)));
  const btVector3 grow(reach, reach, reach);
  // The boxes' own margins stay inside their half extents, so the grown boxes keep the same margins.
  btBoxShape firstGrown(firstHalf + grow);
  btBoxShape secondGrown(secondHalf + grow);
  firstGrown.setMargin(firstBox.getMargin());
  secondGrown.setMargin(secondBox.getMargin());

  result->setPersistentManifold(manifold_);
  // Points that the boxes' motion has carried off are dropped before the new ones come in: a full
  // manifold would otherwise make room for a new point by dropping another new one, and a block sliding
  // fast keeps only the points of its leading edge.
  manifold_->refreshContactPoints(first->getWorldTransform(), second->getWorldTransform());
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
  input.m_transformA = first->getWorldTransform();
  input.m_transformB = second->getWorldTransform();
  ShrunkResult shrunk(*result, reach, input.m_transformA, firstHalf, input.m_transformB, secondHalf);
  btBoxBoxDetector detector(&firstGrown, &secondGrown);
  detector.getClosestPoints(input, shrunk, dispatchInfo.m_debugDraw);
  result->refreshContactPoints();
}

btCollisionAlgorithm* BoxContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* first,
    const btCollisionObjectWrapper* second) {
  void* place = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxContactAlgorithm));
  return new (place) BoxContactAlgorithm(info, first, second);
}

}  // namespace molvar
