// The props of the four stages as plain data: every box with its size, centre, tilt and material, the
// lamps, the sign and whether a sky dome stands in for the background. The GL side draws these.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "fracture/mesh.h"
#include "render/logic/camera_rig.h"
#include "render/logic/material_pairs.h"
#include "scene/types.h"

namespace molvar {

enum class PropMaterial { steel, trim, dark, wall, glow, cabinet, handle, rock };

inline constexpr int kPropMaterialCount = 8;

enum class Axis { x, y, z };

struct PropBox {
  Vec3 size{1, 1, 1};  // full extents
  Vec3 center{0, 0, 0};
  PropMaterial material = PropMaterial::steel;
  Axis tiltAxis = Axis::x;
  double tilt = 0;  // radians about tiltAxis, through the centre
};

struct StageLamp {
  Vec3 position{0, 0, 0};
  LinearColor color;
  double intensity = 0;
  double range = 19;  // the light reaches zero here
};

// A flat unlit rectangle facing +z that shows the stage sign image.
struct StageSign {
  Vec3 center{0, 0, 0};
  double width = 0;
  double height = 0;
  double opacity = 0.69;
};

// Atmospheric sky parameters of the outdoor stage.
struct SkySpec {
  double turbidity = 5;
  double rayleigh = 1.55;
  double mieCoefficient = 0.005;
  double mieDirectionalG = 0.8;
  Vec3 sunDirection{-0.58, 0.52, -0.42};
  double cloudCoverage = 0.4;
  double cloudDensity = 0.4;
  double cloudElevation = 0.5;
  double cloudScale = 0.0002;
  double domeSize = 430;
};

struct StageLayout {
  Environment environment = Environment::industrial;
  std::vector<PropBox> boxes;
  std::vector<StageLamp> lamps;
  std::optional<StageSign> sign;
  std::optional<SkySpec> sky;
};

StageLayout stageLayout(Environment environment);

// Where the camera may go on the stage: inside the hall's four walls and under its roof beams, so that the
// set is never seen from outside nor past its edge; none for the quarry, which is open to its sky.
std::optional<CameraRoom> cameraRoom(Environment environment);

// The surface of a prop material in an environment.
SurfaceSpec propSurface(PropMaterial material, Environment environment);

// Wall boxes keep about this many metres per repeat of the concrete texture, whatever their size.
inline constexpr double kWallTextureMetres = 2.8;

// A box mesh centred on the origin, one quad per face with texture coordinates 0 to 1 scaled by
// uScale and vScale. Wall boxes pass wallTextureScale; other boxes 1 and 1.
Mesh boxMesh(const Vec3& size, double uScale = 1, double vScale = 1);
struct TextureScale {
  double u = 1;
  double v = 1;
};
TextureScale wallTextureScale(const Vec3& size);

// A square plane of side `side` in y = 0 facing up, texture coordinates 0 to `repeat`.
Mesh planeMesh(double side, double repeat);

// A flat rectangle in the x-y plane facing +z, texture coordinates 0 to 1: signs and decals.
Mesh rectangleMesh(double width, double height);

// The endless floor: 500 m with the concrete repeating 115 times; the painted test area on it.
inline constexpr double kFloorSide = 500;
inline constexpr double kFloorRepeat = 115;
inline constexpr double kFloorRoughness = 0.95;
inline constexpr double kFloorNormalScale = 0.72;
inline constexpr double kFloorPaintSide = 13.4;
inline constexpr double kFloorPaintHeight = 0.007;
inline constexpr double kFloorPaintOpacity = 0.69;
inline constexpr double kFloorPaintRoughness = 0.94;

}  // namespace molvar

namespace molvar {

// Every box of one prop material merged into one static mesh in world coordinates: props never move,
// so each material costs one draw call however many boxes it has. Wall boxes get wallTextureScale.
Mesh mergedPropMesh(const StageLayout& layout, PropMaterial material);

}  // namespace molvar
