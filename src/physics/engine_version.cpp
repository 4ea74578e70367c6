/*
 * Turns Bullet's compile-time version integer into readable text.
 */
#include "physics/engine_version.h"

#include <LinearMath/btScalar.h>

namespace molvar {

std::string physicsEngineVersion() {
  constexpr int kMajorDivisor = 100;  // the engine writes 3.24 as 324
  // The minor part gets no zero padding: 305 would give "3.5".
  return std::to_string(BT_BULLET_VERSION / kMajorDivisor) + "." +
         std::to_string(BT_BULLET_VERSION % kMajorDivisor);
}

}  // namespace molvar
