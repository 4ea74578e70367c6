// The small rules the inspector panels show their numbers by: the read-outs, the gravity presets, the
// rotation as three angles and back, and the modules' icons. Plain functions over plain values, so each
// rule is checked without a window.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "scene/document.h"
#include "scene/types.h"

namespace molvar::panels {

// "1.2 / 0.5 / -3.0": each component with one decimal.
std::string vectorReadout(const Vec3& vector);
// Fixed point with two digits after the point.
std::string twoDecimals(double value);

struct GravityPreset {
  double value;  // m/s², positive pulls down
  std::string_view label;
};
inline constexpr std::array<GravityPreset, 5> kGravityPresets{
    {{0, "0 G"}, {2.5, "0.25 G"}, {9.81, "1 G"}, {18, "1.8 G"}, {-9.81, "\u22121 G"}}};
// A preset counts as the gravity in force when it is within this of it, so a slider that stopped at 9.80
// still shows "1 G".
inline constexpr double kGravityPresetTolerance = 0.011;
// The index of the preset in force, or -1.
int activeGravityPreset(double gravity);

// A rotation as the angles about X, Y and Z in degrees, for the rotation matrix Rx · Ry · Rz.
Vec3 rotationDegrees(const Quat& rotation);
// The unit quaternion of three angles in degrees, the inverse of `rotationDegrees`.
Quat rotationFromDegrees(const Vec3& degrees);

// The icon file of a module button.
std::string_view moduleIcon(Shape shape);

}  // namespace molvar::panels
