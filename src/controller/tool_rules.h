// The numbers and small geometry of the pointer tools: the grab's target on its drag plane and the box
// it stays in, the push and wind strengths.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "render/logic/camera.h"
#include "render/logic/picking.h"
#include "scene/types.h"

namespace molvar {

// A grabbed piece is dragged no further than this box, so a pointer near the horizon cannot fling it
// off the stage or under the floor.
inline constexpr Vec3 kGrabLow{-20, 0.18, -20};
inline constexpr Vec3 kGrabHigh{20, 18, 20};

// Where the pointer's ray meets a grab's drag plane (through the picked point, facing the camera), kept
// inside the grab box axis by axis; nothing when the ray runs parallel to the plane or away from it,
// which leaves the target where it was.
std::optional<Vec3> grabTarget(const Vec3& planePoint, const Vec3& planeNormal, const Ray& ray);

// The push tool's change of velocity per unit of the body's mass, from the intensity (0 to 1).
inline double pushFactor(double intensity) { return 1 + 7 * intensity; }

// Wind blows along the ground in the direction the camera looks.
inline constexpr double kWindPerIntensity = 3.8;
// Where the wind arrow shows when the click hit no piece.
inline constexpr Vec3 kWindAnchor{0, 1, 0};
// The view direction without its vertical part, unit length; nothing when the camera looks straight up
// or down and there is no horizontal direction to blow in.
std::optional<Vec3> horizontalDirection(const Vec3& view);

// The threshold of a bond the user links by hand.
inline constexpr double kLinkThreshold = 9;

// The camera rig's wheel movement for a turn of the wheel as Qt reports it: Qt counts 120 units per notch,
// positive when the wheel turns away from the user; the rig counts 100 per notch, positive towards the
// user (away zooms in, towards zooms out).
inline constexpr double kQtWheelNotch = 120;
inline constexpr double kRigWheelNotch = 100;
inline double rigWheelDelta(double qtAngleUnits) { return -qtAngleUnits / kQtWheelNotch * kRigWheelNotch; }

// The window point (pixels from the top left of a view of that size) where the camera sees a world
// point; nothing when the point is behind the camera. Scripts click pieces by it.
std::optional<glm::dvec2> screenPoint(const PerspectiveCamera& camera, const Vec3& point, double width,
                                      double height);

}  // namespace molvar
