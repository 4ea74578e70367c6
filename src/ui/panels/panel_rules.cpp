/*
 * Turns plain numbers into what the inspector shows: text with fixed decimals, the index of a
 * matching gravity preset, angles from a quaternion and an icon name. The functions share no state
 * and call no panel. The two rotation functions use the same axis order, so changing the matrix
 * terms in one means changing the products in the other.
 */
#include "ui/panels/panel_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "ui/theme/icons.h"

namespace molvar::panels {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
// Beyond this |m13| the Y angle is ±90° and X and Z turn about the same axis: Z is taken as 0.
constexpr double kGimbalLimit = 0.9999999;

std::string fixed(double value, int places) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  std::string shown(text);
  // A component that rounds to zero reads as zero, not as "-0.0".
  if (shown.front() == '-' && shown.find_first_not_of("-0.") == std::string::npos) shown.erase(0, 1);
  return shown;
}

}  // namespace

std::string vectorReadout(const Vec3& vector) {
  return fixed(vector.x, 1) + " / " + fixed(vector.y, 1) + " / " + fixed(vector.z, 1);
}

std::string twoDecimals(double value) { return fixed(value, 2); }

int activeGravityPreset(double gravity) {
  for (std::size_t i = 0; i < kGravityPresets.size(); ++i) {
    if (std::abs(kGravityPresets[i].value - gravity) < kGravityPresetTolerance) return static_cast<int>(i);
  }
  return -1;
}

Vec3 rotationDegrees(const Quat& q) {
  const double m11 = 1 - 2 * (q.y * q.y + q.z * q.z);
  const double m12 = 2 * (q.x * q.y - q.z * q.w);
  const double m13 = 2 * (q.x * q.z + q.y * q.w);
  const double m22 = 1 - 2 * (q.x * q.x + q.z * q.z);
  const double m23 = 2 * (q.y * q.z - q.x * q.w);
  const double m32 = 2 * (q.y * q.z + q.x * q.w);
  const double m33 = 1 - 2 * (q.x * q.x + q.y * q.y);
  // m13 is the sine of the Y angle. Rounding can push it just past 1, where asin would return NaN,
  // hence the clamp.
  const double y = std::asin(std::clamp(m13, -1.0, 1.0));
  double x = 0;
  double z = 0;
  if (std::abs(m13) < kGimbalLimit) {
    x = std::atan2(-m23, m33);
    z = std::atan2(-m12, m11);
  } else {
    x = std::atan2(m32, m22);
  }
  return Vec3{x, y, z} * kDegreesPerRadian;
}

Quat rotationFromDegrees(const Vec3& degrees) {
  // The quaternion products take half angles in radians: 90° about Z gives s3 = c3 = 0.7071, so z
  // and w are both 0.7071.
  const Vec3 half = degrees / kDegreesPerRadian / 2.0;
  const double c1 = std::cos(half.x), c2 = std::cos(half.y), c3 = std::cos(half.z);
  const double s1 = std::sin(half.x), s2 = std::sin(half.y), s3 = std::sin(half.z);
  return Quat{s1 * c2 * c3 + c1 * s2 * s3, c1 * s2 * c3 - s1 * c2 * s3, c1 * c2 * s3 + s1 * s2 * c3,
              c1 * c2 * c3 - s1 * s2 * s3};
}

std::string_view moduleIcon(Shape shape) {
  namespace icon = theme::icon;
  switch (shape) {
    case Shape::beam: return icon::kBoxPlus;
    case Shape::sphere: return icon::kOrbit;
    case Shape::cylinder: return icon::kCylinder;
    case Shape::panel: return icon::kPanelTopBar;
    case Shape::ramp: return icon::kTriangle;
    case Shape::glass: return icon::kSquare;
    case Shape::module: return icon::kStackedLayers;
    case Shape::block:
    case Shape::cube:
    case Shape::brick:
    case Shape::metal:
    case Shape::rock: return icon::kBox;
  }
  // Reached only by a value outside the enumerators listed above.
  return icon::kBox;
}

}  // namespace molvar::panels
