// Image-based lighting from an equirectangular HDR map, computed once: the environment as a cube map,
// its diffuse irradiance, GGX-prefiltered specular mips and the split-sum BRDF table.
#pragma once

#include <string>

#include "render/gl_objects.h"
#include "render/logic/rgbe_image.h"
#include "render/shader_program.h"

namespace molvar {

class EnvironmentLighting {
 public:
  static constexpr int kEnvironmentSize = 128;
  static constexpr int kIrradianceSize = 16;
  static constexpr int kPrefilteredSize = 64;
  static constexpr int kPrefilteredMips = 5;  // roughness 0, 0.25, 0.5, 0.75, 1
  static constexpr int kBrdfLutSize = 64;

  // Builds every table; an empty result means success, otherwise the reason. Leaves framebuffer 0 bound.
  std::string build(const HdrImage& image);

  // Makes the tables' textures, in their formats and sizes, without their contents: a software driver
  // keys its compiled programs by the kinds of texture bound, so frames drawn before `build` then
  // compile the same programs as those after it.
  void reserve();

  bool ready() const { return built_; }
  GLuint irradiance() const { return irradiance_.get(); }
  GLuint prefiltered() const { return prefiltered_.get(); }
  GLuint brdfLut() const { return brdfLut_.get(); }
  float prefilteredMaxLod() const { return kPrefilteredMips - 1; }

 private:
  gl::Texture irradiance_;
  gl::Texture prefiltered_;
  gl::Texture brdfLut_;
  bool built_ = false;
};

// A soft studio of bright overhead and side panels over a dim warm floor, for when the stored map is
// missing.
HdrImage proceduralStudio(int width, int height);

}  // namespace molvar
