// A scene document drawn as its stage, lights, pieces and camera say: the composition that tools, tests
// and benchmarks use to look at Molvar, over the current GL context.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "render/asset_source.h"
#include "render/logic/camera_rig.h"
#include "render/material_library.h"
#include "render/piece_meshes.h"
#include "render/renderer.h"
#include "render/stage_environment.h"
#include "scene/document.h"

namespace molvar {

inline constexpr std::string_view kEnvironmentMapPath = "/assets/environments/studio.hdr";

// The colour pixels of a framebuffer as an sRGB image, top row first.
QImage readFramebufferImage(GLuint framebuffer, TargetSize size);

class SceneRenderer {
 public:
  // With a current context; nothing (and `error` set) when a program fails to build.
  static std::unique_ptr<SceneRenderer> create(const AssetSource& assets, std::string& error);

  // Puts the document's pieces on its stage (or `environment` instead), lit by its light record and
  // seen from its camera.
  void load(const SceneDocument& document, std::optional<Environment> environment = std::nullopt);
  void setQuality(Quality quality, double shadows);

  // Drops every GL object while the old context is still current (before it goes away); restoreGpu
  // rebuilds them on the current context and puts the last document back. An empty result is success.
  void releaseGpu();
  std::string restoreGpu();

  // Draws one frame into `framebuffer` (0: the default one), with custom passes such as the dust.
  FrameStats draw(GLuint framebuffer, TargetSize size, std::span<const FramePass> passes = {});
  // Draws one frame into an offscreen target and reads it back.
  QImage renderImage(TargetSize size, std::span<const FramePass> passes = {});

  CameraRig& camera() { return rig_; }
  StageEnvironment& stage() { return *stage_; }
  Renderer& renderer() { return renderer_; }
  MaterialLibrary& materials() { return *materials_; }
  bool usesStoredEnvironmentMap() const { return storedMap_; }
  const std::vector<DrawItem>& items() const { return items_; }
  const FrameStats& lastFrame() const { return lastFrame_; }

 private:
  explicit SceneRenderer(const AssetSource& assets);
  std::string build();

  const AssetSource& assets_;
  Renderer renderer_;
  std::unique_ptr<MaterialLibrary> materials_;
  std::unique_ptr<StageEnvironment> stage_;
  SceneNode objects_;  // every piece, one node each
  std::unique_ptr<PieceMeshes> pieces_;
  CameraRig rig_;
  std::vector<DrawItem> items_;
  bool storedMap_ = false;
  int shadowLevel_ = 0;
  std::optional<SceneDocument> document_;
  std::optional<Environment> environment_;
  FrameStats lastFrame_;
};

}  // namespace molvar
