// The StageEnvironment on the GPU: the endless floor with its painted test area, the props of the
// current stage merged per material, the sign, the lights and their tuning, and the fog and sky.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "render/gpu_mesh.h"
#include "render/logic/lighting.h"
#include "render/logic/stage_layout.h"
#include "render/material_library.h"
#include "render/renderer.h"
#include "render/scene_graph.h"

namespace molvar {

class StageEnvironment {
 public:
  explicit StageEnvironment(MaterialLibrary& materials);

  // Tears down the current props and builds the given stage.
  void setEnvironment(Environment environment);
  void tune(const SceneLight& light);

  Environment current() const { return current_; }
  bool built() const { return built_; }
  const StageLayout& layout() const { return layout_; }

  // Floor, floor paint, props and sign, rebuilt by every setEnvironment.
  const SceneNode& node() const { return node_; }
  FrameLighting lighting() const;

 private:
  struct Prop {
    std::unique_ptr<GpuMesh> mesh;
    GpuSurface surface;
  };

  void rebuildNode();

  MaterialLibrary& materials_;
  SceneNode node_;
  StageLights lights_ = initialStageLights();
  std::unique_ptr<GpuMesh> floorMesh_;
  GpuSurface floorSurface_;
  std::unique_ptr<GpuMesh> paintMesh_;
  GpuSurface paintSurface_;
  std::unique_ptr<GpuMesh> signMesh_;
  GpuSurface signSurface_;
  GLuint signImage_ = 0;
  std::vector<Prop> props_;
  StageLayout layout_;
  Environment current_ = Environment::industrial;
  bool built_ = false;
};

}  // namespace molvar
