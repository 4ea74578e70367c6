/*
 * Builds the fixed scenery as GPU meshes and surfaces and lists it as draw items in one scene
 * node. The constructor makes the floor and its paint, which last as long as the object;
 * setEnvironment replaces the props and the sign. Both end in rebuildNode, because the draw items
 * hold raw pointers into the members. The lighting is put together on request from the tuned
 * lights and the palette and layout of the chosen stage.
 */
#include "render/stage_environment.h"

#include <glm/gtc/matrix_transform.hpp>

#include "render/logic/color.h"
#include "render/logic/stage_layout.h"
#include "render/procedural_images.h"

namespace molvar {
namespace {

constexpr std::string_view kInitialFloorColor = "#90877b";
constexpr float kPaintPolygonOffset = -3;

}  // namespace

StageEnvironment::StageEnvironment(MaterialLibrary& materials) : materials_(materials) {
  SurfaceSpec floor;
  floor.baseColor = linearHex(kInitialFloorColor);
  floor.roughness = kFloorRoughness;
  floor.normalScale = kFloorNormalScale;
  floor.colorMap = TextureKey{Material::concrete, TextureMap::color};
  floor.normalMap = TextureKey{Material::concrete, TextureMap::normal};
  floor.roughMap = TextureKey{Material::concrete, TextureMap::rough};
  floorSurface_ = materials_.resolve(floor);
  floorMesh_ = std::make_unique<GpuMesh>(planeMesh(kFloorSide, kFloorRepeat));

  SurfaceSpec paint;
  paint.roughness = kFloorPaintRoughness;
  paintSurface_ = materials_.resolve(paint);
  // Texture and opacity are set after resolve, whose result replaces the whole surface and would
  // discard them.
  paintSurface_.textures[0] = materials_.upload([] { return floorPaintTexture(); }, true);
  paintSurface_.opacity = kFloorPaintOpacity;
  paintMesh_ = std::make_unique<GpuMesh>(planeMesh(kFloorPaintSide, 1));
  rebuildNode();
}

void StageEnvironment::setEnvironment(Environment environment) {
  current_ = environment;
  built_ = true;
  // From here until rebuildNode the node's items point at freed meshes, so the node must not be
  // drawn in between and no path may return early.
  props_.clear();
  signMesh_.reset();
  layout_ = stageLayout(environment);
  // Only the base colour changes; the textures resolved in the constructor stay.
  floorSurface_.spec.baseColor = linearHex(environmentPalette(environment).floor);
  for (int m = 0; m < kPropMaterialCount; ++m) {
    const auto material = static_cast<PropMaterial>(m);
    Mesh mesh = mergedPropMesh(layout_, material);
    // A material that no prop of this stage uses gets neither a mesh nor a draw item.
    if (mesh.indices.empty()) continue;
    props_.push_back(
        {std::make_unique<GpuMesh>(mesh), materials_.resolve(propSurface(material, environment))});
  }
  if (layout_.sign) {
    // The picture is the same for every stage, so it is uploaded once and reused; 0 means not
    // uploaded yet.
    if (signImage_ == 0) {
      signImage_ = materials_.upload([] { return signTexture("01", "M O L V A R  /  S T U D I O"); }, true);
    }
    SurfaceSpec sign;
    sign.unlit = true;
    signSurface_ = materials_.resolve(sign);
    signSurface_.textures[0] = signImage_;
    signSurface_.opacity = layout_.sign->opacity;
    signMesh_ = std::make_unique<GpuMesh>(rectangleMesh(layout_.sign->width, layout_.sign->height));
  }
  rebuildNode();
}

void StageEnvironment::tune(const SceneLight& light) { tuneLights(lights_, light); }

// Must run after any change to props_ or signMesh_: when props_ grows, the surfaces that the items
// point to move.
void StageEnvironment::rebuildNode() {
  std::vector<DrawItem>& items = node_.items;
  items.clear();
  DrawItem floor;
  floor.mesh = floorMesh_.get();
  floor.surface = &floorSurface_;
  floor.castShadow = false;
  items.push_back(floor);
  DrawItem paint = floor;
  paint.mesh = paintMesh_.get();
  paint.surface = &paintSurface_;
  paint.transform = glm::translate(glm::mat4(1), glm::vec3(0, kFloorPaintHeight, 0));
  paint.depthWrite = false;
  paint.polygonOffset = kPaintPolygonOffset;
  items.push_back(paint);
  for (const Prop& prop : props_) {
    DrawItem item;
    item.mesh = prop.mesh.get();
    item.surface = &prop.surface;
    item.castShadow = false;
    items.push_back(item);
  }
  if (signMesh_) {
    DrawItem sign;
    sign.mesh = signMesh_.get();
    sign.surface = &signSurface_;
    sign.castShadow = false;
    sign.depthWrite = false;
    // The sign's mesh is made only when the layout has a sign, so the optional holds a value here.
    sign.transform = glm::translate(glm::mat4(1), glm::vec3(layout_.sign->center));
    items.push_back(sign);
  }
}

FrameLighting StageEnvironment::lighting() const {
  FrameLighting frame;
  frame.lights = lights_;
  // Until a stage is chosen, lamps, fog and sky keep the defaults of FrameLighting.
  if (!built_) {
    frame.background = linearHex(kClearColor);
    return frame;
  }
  const EnvironmentPalette& palette = environmentPalette(current_);
  frame.lights.fillSky = linearHex(palette.sky);
  frame.lamps = layout_.lamps;
  frame.background = linearHex(palette.back);
  frame.fogDensity = palette.fog;
  frame.sky = layout_.sky;
  return frame;
}

}  // namespace molvar
