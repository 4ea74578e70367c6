// The renderer's GLSL sources, embedded in the program. Each is compiled with "#version 330 core"
// prepended and uses only what GLSL ES 3.00 also offers.
#pragma once

#include <string_view>

namespace molvar::shaders {

extern const std::string_view kSurfaceVertex;    // instanced meshes: world position, normal, uv
extern const std::string_view kSurfaceFragment;  // metallic-roughness shading, unlit surfaces, fog
extern const std::string_view kDepthVertex;      // the key light's shadow pass
extern const std::string_view kDepthFragment;
extern const std::string_view kFullscreenVertex;  // one triangle over the whole target
extern const std::string_view kToneMapFragment;   // exposure, ACES filmic, sRGB, fog and background
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;     // the outdoor stage's atmospheric sky
extern const std::string_view kCubeFaceVertex;  // renders one face of a cube map
extern const std::string_view kEquirectToCubeFragment;
extern const std::string_view kIrradianceFragment;
extern const std::string_view kPrefilterFragment;
extern const std::string_view kBrdfLutFragment;
extern const std::string_view kAoNormalVertex;  // view-space normals and depth for the occlusion
extern const std::string_view kAoNormalFragment;
extern const std::string_view kAoFragment;         // the horizon search
extern const std::string_view kAoDenoiseFragment;  // the Poisson-disc denoise
extern const std::string_view kAoBlendFragment;    // the occlusion over the frame
extern const std::string_view kBokehFragment;      // the depth-of-field disc
extern const std::string_view kGradeFragment;      // vignette, tint, grain

}  // namespace molvar::shaders
