// The GLSL sources that draw impact dust and chips, with the attribute locations and uniform values
// they expect. Like the renderer's other sources they carry no version line: compile each with
// "#version 330 core" prepended. Both write linear-light colour into the scene's HDR target, which the
// tone-mapping pass brings to the output.
//
// Dust sprites (one GL_POINTS draw of `pointCount()` points, GL_PROGRAM_POINT_SIZE enabled, the point
// sprite origin left at its default GL_UPPER_LEFT, depth test on, depth writes off, blending source-alpha
// over one-minus-source-alpha; the target's alpha holds fog coverage, so keep it with
// glBlendFuncSeparate(..., GL_ZERO, GL_ONE)):
//   attributes  0 vec3 aPosition, 1 vec3 aTint, 2 float aExtent, 3 float aSeed, 4 float aOpacity
//   uniforms    mat4 uView, mat4 uProjection, float uViewport, vec3 uLightTint
//
// Chips (one instanced draw of `chipTetrahedron()` with `instanceCount()` instances, opaque, no
// shadows; attributes 3 to 7 advance once per instance):
//   attributes  0 vec3 aPosition, 1 vec3 aNormal, 3-6 mat4 aModel, 7 vec3 aColor
//   uniforms    mat4 uViewProjection, vec3 uCameraPosition, float uRoughness, vec3 uKeyDirection,
//               vec3 uKeyColor, vec3 uBounceDirection, vec3 uBounceColor, vec3 uHemiSky, vec3 uHemiGround,
//               bool uIblOn, float uIblIntensity, samplerCube uIrradiance, float uFogDensity
//   The light uniforms mean what they mean for the surface shader; the alpha written is 1 - fog.
#pragma once

#include <array>
#include <string_view>

#include "scene/types.h"

namespace molvar {

inline constexpr int kDustPositionLocation = 0;
inline constexpr int kDustTintLocation = 1;
inline constexpr int kDustExtentLocation = 2;
inline constexpr int kDustSeedLocation = 3;
inline constexpr int kDustOpacityLocation = 4;

inline constexpr int kChipPositionLocation = 0;
inline constexpr int kChipNormalLocation = 1;
inline constexpr int kChipModelLocation = 3;  // four vec4 columns: 3, 4, 5, 6
inline constexpr int kChipColorLocation = 7;

// `uViewport` before the first update: the drawing-buffer height the sprites are sized for.
inline constexpr double kDustInitialViewport = 700;
inline constexpr std::string_view kDustLightTintHex = "#e7ddca";
inline constexpr double kChipRoughness = 0.78;

// `uLightTint` in linear light.
LinearColor dustLightTint();

// The chip mesh: a regular tetrahedron of circumradius 1, four flat faces wound counter-clockwise seen
// from outside, as 12 vertices of position (3 floats) then normal (3 floats).
inline constexpr std::size_t kChipVertexCount = 12;
inline constexpr std::size_t kChipVertexFloats = 6;
const std::array<float, kChipVertexCount * kChipVertexFloats>& chipTetrahedron();

namespace shaders {

extern const std::string_view kDustVertex;    // view-space sizing of each sprite
extern const std::string_view kDustFragment;  // a turned, noisy, soft-edged disc
extern const std::string_view kChipVertex;    // instanced tetrahedra
extern const std::string_view kChipFragment;  // rough dielectric lit by key, bounce and fill

}  // namespace shaders
}  // namespace molvar
