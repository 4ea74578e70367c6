// The pointer tools' state: the strength held in its range and the grab let go.
#include "controller/pointer_tools.h"

#include <algorithm>
#include <cmath>

namespace molvar {

bool PointerTools::setIntensity(double strength) {
  if (!std::isfinite(strength)) return false;
  intensity_ = std::clamp(strength, 0.0, 1.0);
  return true;
}

bool PointerTools::letGo() {
  const bool held = grabPlane_.has_value();
  grabPlane_.reset();
  return held;
}

}  // namespace molvar
