/*
 * Builds the props of a stage as plain data and turns them into meshes, without a single GL call.
 * stageLayout picks the quarry or a hall, and the build helpers append boxes through a
 * LayoutBuilder that writes straight into the layout being filled. mergedPropMesh later takes that
 * layout, picks the boxes of one material, tilts and places each unit from boxMesh and joins them
 * into one mesh. propSurface supplies the matching look, and wallTextureScale keeps the concrete
 * at an even size on wall boxes.
 */
#include "render/logic/stage_layout.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/seeded_random.h"
#include "render/logic/color.h"
#include "render/logic/lighting.h"

#include <glm/gtc/quaternion.hpp>

namespace molvar {
namespace {

using P = PropMaterial;

constexpr int kQuarryBlocks = 16;
constexpr int kFrames = 7;
constexpr int kBraces = 8;
constexpr double kBraceTilt = 0.29;
constexpr int kShutterSlats = 22;
constexpr int kVentSlats = 6;
constexpr int kDetails = 16;

// Holds a reference, so the layout must outlive the builder; boxes stay in the order they were
// added.
class LayoutBuilder {
 public:
  explicit LayoutBuilder(StageLayout& layout) : layout_(layout) {}

  // With the default tilt of 0 the axis has no effect, so upright boxes can leave both out.
  void box(Vec3 size, Vec3 center, PropMaterial material, Axis axis = Axis::x, double tilt = 0) {
    layout_.boxes.push_back({size, center, material, axis, tilt});
  }

 private:
  StageLayout& layout_;
};

void buildOutdoor(StageLayout& layout) {
  LayoutBuilder b(layout);
  layout.sky = SkySpec{};
  // Each block takes four draws from one sequence, so adding, dropping or reordering a draw
  // changes every later block too.
  SeededRandom random("quarry");
  for (int k = 0; k < kQuarryBlocks; ++k) {
    // Centres run from x = -56 to 49 in steps of 7. Draws of 0.5 give a block 12 wide, 3.5 high,
    // at z = -30 and untilted; being wider than the step, neighbours overlap into one ridge. With
    // its centre at y = -1.8, an untilted block rises above y = 0 only if it is taller than 3.6.
    const double x = 7.0 * (k - 8);
    const double width = 9 + 6 * random.next();
    const double height = 1.5 + 4 * random.next();
    const double z = -27 - 6 * random.next();
    const double tilt = 0.45 * (random.next() - 0.5);
    b.box({width, height, 13}, {x, -1.8, z}, P::rock, Axis::z, tilt);
  }
  // Nine kerb blocks from x = -9 to 9; 2.05 wide on a step of 2.25, they leave gaps of 0.2.
  for (int k = -4; k <= 4; ++k) b.box({2.05, 0.37, 0.48}, {2.25 * k, 0.19, -8.6}, P::wall);
}

// The shell common to the halls. The walls stand on y = 0 and end at 11.5, while the roof slab
// spans 11.16 to 11.54, so the two overlap and no slit opens between them. Moving a wall, column
// or beam also means checking kHallRoom, whose numbers are worked out from these.
void buildShell(LayoutBuilder& b, Environment environment) {
  b.box({38, 11.5, 0.36}, {0, 5.75, -11.85}, P::wall);
  b.box({0.4, 11.5, 39.7}, {-12, 5.75, 4.05}, P::wall);
  b.box({38.7, 0.38, 39.7}, {0.35, 11.35, 4.05}, P::dark);
  b.box({39, 0.48, 0.42}, {0, 0.24, -11.55}, P::steel);
  b.box({0.44, 0.48, 39.7}, {-11.75, 0.24, 3.85}, P::steel);
  // The hall's far side and front, behind the camera's usual views: whichever way the camera turns
  // inside its room, it looks at the hall and never out past its edge.
  b.box({0.4, 11.5, 35.9}, {19.2, 5.75, 5.9}, P::wall);
  b.box({31.9, 11.5, 0.36}, {3.75, 5.75, 23.7}, P::wall);
  b.box({0.44, 0.48, 35.5}, {18.95, 0.24, 5.9}, P::steel);
  b.box({31.5, 0.48, 0.42}, {3.75, 0.24, 23.45}, P::steel);
  for (int k = 0; k < kFrames; ++k) {
    // The frames stand at x = -11, -6.8 and so on up to 14.2.
    const double x = -11 + 4.2 * k;
    b.box({0.29, 11.3, 0.61}, {x, 5.65, -11.28}, P::steel);
    b.box({0.59, 0.26, 0.67}, {x, 0.13, -11.02}, P::trim);
    b.box({0.46, 0.38, 37.5}, {x, 10.25, 4.95}, P::steel);
    b.box({0.58, 0.21, 37.5}, {x, 9.94, 4.95}, P::trim);
    // The white hall keeps the plain frames; the braces below are for the other halls.
    if (environment == Environment::white) continue;
    for (int j = 0; j < kBraces; ++j) {
      // Alternating signs make a zigzag along the beam. Even braces dip at their +z end and odd
      // ones rise there, by about 0.3 at the tip (1.05 times the sine of 0.29).
      b.box({0.13, 0.2, 2.1}, {x, 10.56, -10 + 2.8 * j}, P::steel, Axis::x,
            j % 2 == 0 ? kBraceTilt : -kBraceTilt);
    }
  }
  for (const double z : {-10.0, -5.5, -1.0, 3.5, 8.0}) {
    b.box({0.66, 11.2, 0.26}, {-11.57, 5.6, z}, P::steel);
    b.box({32, 0.35, 0.28}, {2, 9.4, z}, P::steel);
    // Comparing doubles with == works here because z is copied unchanged from the same literals in
    // the list above. The strips hang just under the beams, down to y = 9.075, which is still
    // above the camera room's top of 9.
    if (z == -5.5 || z == -1.0 || z == 3.5) b.box({7.5, 0.13, 0.42}, {-2, 9.14, z - 0.3}, P::glow);
  }
}

void buildHallFittings(StageLayout& layout, LayoutBuilder& b, Environment environment) {
  for (const double x : {-8.6, -4.4, -0.2, 4.0, 8.2, 12.4}) {
    // The windows are built in layers towards the hall: the frame's front is at z = -11.485, the
    // pane's at -11.415 and the upright bars' at -11.359. Keep these steps when changing a depth,
    // or one layer hides or flickers through the next.
    b.box({3.47, 1.83, 0.17}, {x, 7.48, -11.57}, P::dark);
    b.box({3.27, 1.59, 0.05}, {x, 7.48, -11.44}, P::glow);
    for (const double d : {-1.08, 0.0, 1.08}) b.box({0.074, 1.65, 0.082}, {x + d, 7.48, -11.4}, P::steel);
    b.box({3.35, 0.08, 0.084}, {x, 7.52, -11.39}, P::steel);
  }
  b.box({28, 0.14, 0.25}, {1, 4.42, -11.3}, P::dark);
  b.box({28, 0.08, 0.25}, {1, 4.15, -11.24}, P::trim);
  b.box({4.8, 4.54, 0.25}, {-6, 2.29, -11.5}, P::dark);
  // The slats climb from y = 0.22 to 4.231, inside the dark panel that ends at 4.56.
  for (int k = 0; k < kShutterSlats; ++k) b.box({4.52, 0.052, 0.07}, {-6, 0.22 + 0.191 * k, -11.34}, P::trim);
  // Sits 0.07 in front of the back wall's face at z = -11.67. This is the one place that sets a
  // sign, so the white hall and the quarry have none.
  layout.sign = StageSign{{3.55, 2.87, -11.6}, 6.4, 2.93, 0.69};
  for (const double z : {-8.1, -3.7, 0.7}) {
    // The same layering as on the back wall, turned to face +x: frame, pane, then bars.
    b.box({0.098, 1.22, 3.29}, {-11.71, 6, z}, P::dark);
    b.box({0.057, 1.07, 3.11}, {-11.64, 6, z}, P::glow);
    for (const double d : {-1.02, 0.0, 1.02}) b.box({0.074, 1.08, 0.068}, {-11.59, 6, z + d}, P::steel);
  }
  for (const double x : {-9.8, 9.1}) {
    b.box({1.12, 1.55, 0.6}, {x, 0.78, -10.96}, P::cabinet);
    // The bands stand out from the cabinet's front at z = -10.66 to -10.6, which leaves 0.2 to the
    // camera room's edge at -10.4.
    b.box({1.06, 0.06, 0.62}, {x, 0.25, -10.91}, P::dark);
    b.box({1.06, 0.06, 0.62}, {x, 1.42, -10.91}, P::dark);
    for (int k = 0; k < kVentSlats; ++k) b.box({0.66, 0.025, 0.054}, {x, 0.82 + 0.065 * k, -10.634}, P::dark);
    b.box({0.14, 0.25, 0.035}, {x + 0.3, 0.58, -10.64}, P::handle);
  }
  const bool night = environment == Environment::night;
  for (const double x : {-5.5, 5.5}) {
    // The light sits about three metres in front of the glowing box that represents it, and a
    // little lower. Only the halls with fittings get lamps; two of them stay within
    // kMaxSurfaceLamps.
    layout.lamps.push_back(
        {{x, 4, -7.9}, linearHex(night ? "#ffc283" : "#ffe0b1"), night ? 102.0 : 16.0, 19});
    b.box({0.44, 0.09, 0.35}, {x, 4.58, -10.83}, P::glow);
  }
}

void buildDetails(LayoutBuilder& b, Environment environment) {
  // The seed includes the environment's key, so the scatter is tied to the hall it is made for.
  SeededRandom random(std::string(keyOf(environment)) + "details");
  for (int k = 0; k < kDetails; ++k) {
    // Draws of 0.5 place a piece at x = 1.05, z = -7.725. Every third piece is a lidded crate, six
    // in all, and the other ten are flat slabs.
    const double x = 21 * (random.next() - 0.45);
    const double z = -8.4 + 1.35 * random.next();
    if (k % 3 == 0) {
      b.box({0.89, 0.49, 0.88}, {x, 0.245, z}, P::dark);
      b.box({0.91, 0.09, 0.91}, {x, 0.52, z}, P::steel);
    } else {
      // Only slabs take this third draw, so changing which k become crates also shifts the
      // positions of all pieces after them.
      b.box({0.5, 0.14, 0.75}, {x, 0.07, z}, P::wall, Axis::y, 0.5 * random.next());
    }
  }
}

// Sets three values and leaves the rest at SurfaceSpec's defaults; propSurface adds maps or the
// unlit flag afterwards.
SurfaceSpec plainSurface(std::string_view color, double roughness, double metalness) {
  SurfaceSpec surface;
  surface.baseColor = linearHex(color);
  surface.roughness = roughness;
  surface.metalness = metalness;
  return surface;
}

// The hall's room for the camera, from the shell below: the side wall's columns reach x = -11.24 and the
// back wall's cabinets z = -10.66, the roof's lowest steel hangs at y = 9.2, the far wall stands at
// x = 19 and the front wall at z = 23.5 (the stored views stand at z = 15.5 and less). The camera keeps
// a hand's breadth off the walls, so that its near plane never cuts into them.
constexpr CameraRoom kHallRoom{{-10.9, 0.25, -10.4}, {18, 9, 22}};

}  // namespace

// One room serves every hall, because buildShell gives them the same walls and roof.
std::optional<CameraRoom> cameraRoom(Environment environment) {
  if (environment == Environment::outdoor) return std::nullopt;
  return kHallRoom;
}

StageLayout stageLayout(Environment environment) {
  StageLayout layout;
  layout.environment = environment;
  if (environment == Environment::outdoor) {
    buildOutdoor(layout);
    return layout;
  }
  LayoutBuilder b(layout);
  buildShell(b, environment);
  if (environment == Environment::white) {
    // Three ceiling panels take the place of windows, sign and lamps in the white hall.
    for (const double x : {-6.0, 0.0, 6.0}) b.box({3.8, 0.13, 4.6}, {x, 8.7, -3.4}, P::glow);
  } else {
    buildHallFittings(layout, b, environment);
  }
  buildDetails(b, environment);
  return layout;
}

SurfaceSpec propSurface(PropMaterial material, Environment environment) {
  const auto& palette = environmentPalette(environment);
  const bool white = environment == Environment::white;
  // There is no default case, so a compiler can warn when a new material is not handled; the
  // return after the switch covers values outside the enum.
  switch (material) {
    case P::steel: return plainSurface(palette.steel, 0.67, 0.35);
    case P::trim: return plainSurface(white ? "#aeb3b1" : "#5c5950", 0.75, 0.22);
    case P::dark: return plainSurface(white ? "#93958a" : "#222420", 0.84, 0.18);
    case P::wall: {
      SurfaceSpec wall = plainSurface(palette.wall, 0.9, 0);
      wall.colorMap = TextureKey{Material::concrete, TextureMap::color};
      wall.normalMap = TextureKey{Material::concrete, TextureMap::normal};
      wall.normalScale = 0.42;
      return wall;
    }
    case P::glow: {
      SurfaceSpec glow = plainSurface(environment == Environment::night ? "#a9bfbd" : "#d6d2b8", 1, 0);
      // surfaceVariant answers early for an unlit surface, so shadows, lamps and environment
      // lighting do not touch it.
      glow.unlit = true;
      return glow;
    }
    case P::cabinet: return plainSurface("#58574c", 0.63, 0.36);
    case P::handle: return plainSurface("#a46336", 0.87, 0.16);
    case P::rock: return plainSurface("#756d53", 0.94, 0);
  }
  return {};
}

// All six faces share one scale, with u taken from the longer horizontal side. The back wall, 38
// by 11.5, gets about 13.6 by 4.1 repeats. A quarry kerb block 2.05 wide would get 0.73 and is
// raised to 0.8; v has no such minimum.
TextureScale wallTextureScale(const Vec3& size) {
  return {std::max(0.8, std::max(size.x, size.z) / kWallTextureMetres), size.y / kWallTextureMetres};
}

// Corners are not shared between faces, because each face needs its own normal and texture
// coordinates: 24 vertices and 36 indices.
Mesh boxMesh(const Vec3& size, double uScale, double vScale) {
  const glm::vec3 h(size * 0.5);
  // Each face: its normal, and the two in-face axes (u to the right, v up, seen from outside).
  struct Face {
    glm::vec3 normal;
    glm::vec3 u;
    glm::vec3 v;
  };
  // In each row u cross v equals the normal, which makes the triangles run counter-clockwise seen
  // from outside. A new or changed row must keep that, or back-face culling would drop the face.
  constexpr std::array<Face, 6> kFaces{{
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  }};
  Mesh mesh;
  for (const Face& face : kFaces) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const auto [su, sv] : std::array<std::array<float, 2>, 4>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}) {
      // The sum is a corner of the cube from -1 to 1, which h stretches to size. For size (2, 4,
      // 6), the +x face's first corner is (1, -1, 1) times (1, 2, 3), so (1, -2, 3).
      const glm::vec3 p = (face.normal + face.u * su + face.v * sv) * h;
      mesh.vertices.push_back(
          {{p.x, p.y, p.z},
           {face.normal.x, face.normal.y, face.normal.z},
           {static_cast<float>((su + 1) / 2 * uScale), static_cast<float>((sv + 1) / 2 * vScale)}});
    }
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
  }
  mesh.groups[0] = {0, static_cast<std::uint32_t>(mesh.indices.size())};
  return mesh;
}

// A repeat above 1 relies on the texture wrapping, which setSampling in the material library turns
// on. For the floor, 500 over 115 makes one repeat about 4.35 m.
Mesh planeMesh(double side, double repeat) {
  const float h = static_cast<float>(side / 2);
  const float r = static_cast<float>(repeat);
  Mesh mesh;
  mesh.vertices = {{{-h, 0, h}, {0, 1, 0}, {0, 0}},
                   {{h, 0, h}, {0, 1, 0}, {r, 0}},
                   {{h, 0, -h}, {0, 1, 0}, {r, r}},
                   {{-h, 0, -h}, {0, 1, 0}, {0, r}}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.groups[0] = {0, 6};
  return mesh;
}

// v = 0 is the lower edge, matching the bottom-up rows of uploaded images, so a sign stands
// upright.
Mesh rectangleMesh(double width, double height) {
  const float w = static_cast<float>(width / 2);
  const float h = static_cast<float>(height / 2);
  Mesh mesh;
  mesh.vertices = {{{-w, -h, 0}, {0, 0, 1}, {0, 0}},
                   {{w, -h, 0}, {0, 0, 1}, {1, 0}},
                   {{w, h, 0}, {0, 0, 1}, {1, 1}},
                   {{-w, h, 0}, {0, 0, 1}, {0, 1}}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.groups[0] = {0, 6};
  return mesh;
}

}  // namespace molvar

namespace molvar {

// If no box has the material, the result is an empty mesh whose group covers 0 indices.
Mesh mergedPropMesh(const StageLayout& layout, PropMaterial material) {
  Mesh merged;
  for (const PropBox& box : layout.boxes) {
    if (box.material != material) continue;
    const TextureScale scale = material == PropMaterial::wall ? wallTextureScale(box.size) : TextureScale{};
    const Mesh mesh = boxMesh(box.size, scale.u, scale.v);
    const Vec3 axis = box.tiltAxis == Axis::x   ? Vec3(1, 0, 0)
                      : box.tiltAxis == Axis::y ? Vec3(0, 1, 0)
                                                : Vec3(0, 0, 1);
    // The box is turned about its own centre while still at the origin and moved afterwards; the
    // other order would swing it around the world origin. The normals are turned but not moved,
    // and a pure rotation keeps their length.
    const glm::dquat rotation = glm::angleAxis(box.tilt, axis);
    // Indices from boxMesh start at 0 for each box, so they are shifted by the vertices already
    // merged: 24 for the second box.
    const auto base = static_cast<std::uint32_t>(merged.vertices.size());
    for (MeshVertex v : mesh.vertices) {
      const Vec3 p = rotation * Vec3(v.position[0], v.position[1], v.position[2]) + box.center;
      const Vec3 n = rotation * Vec3(v.normal[0], v.normal[1], v.normal[2]);
      v.position = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
      v.normal = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
      merged.vertices.push_back(v);
    }
    for (const std::uint32_t index : mesh.indices) merged.indices.push_back(base + index);
  }
  merged.groups[0] = {0, static_cast<std::uint32_t>(merged.indices.size())};
  return merged;
}

}  // namespace molvar
