// Conversions between the scene's double-precision records and Bullet's vectors and quaternions.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "scene/types.h"

namespace molvar {

inline btVector3 toBullet(const Vec3& v) {
  return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}

inline btQuaternion toBullet(const Quat& q) {
  return {static_cast<btScalar>(q.x), static_cast<btScalar>(q.y), static_cast<btScalar>(q.z),
          static_cast<btScalar>(q.w)};
}

inline Vec3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

inline Quat fromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace molvar
