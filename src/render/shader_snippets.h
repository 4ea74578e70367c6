// GLSL pieces that several programs share, spliced into their sources at compile time.
#pragma once

// A view-space position from a texture coordinate and its distance in front of the camera, for a
// symmetric perspective projection whose focal lengths (the projection's x and y scales) are given.
#define MOLVAR_VIEW_POSITION                                                          \
  "uniform float uFocalX;\n"                                                          \
  "uniform float uFocalY;\n"                                                          \
  "vec3 viewPosition(vec2 uv, float distance) {\n"                                    \
  "  return vec3((uv * 2.0 - 1.0) / vec2(uFocalX, uFocalY) * distance, -distance);\n" \
  "}\n"

// The distance in front of the camera of a depth-buffer value.
#define MOLVAR_LINEAR_DEPTH                                              \
  "uniform float uNear;\n"                                               \
  "uniform float uFar;\n"                                                \
  "float linearDepth(float depth) {\n"                                   \
  "  float z = depth * 2.0 - 1.0;\n"                                     \
  "  return 2.0 * uNear * uFar / (uFar + uNear - z * (uFar - uNear));\n" \
  "}\n"

// Interleaved gradient noise: a fixed value from 0 to 1 per pixel that neighbours spread evenly, which
// a small blur afterwards hides well.
#define MOLVAR_NOISE                                                                \
  "float interleavedNoise(vec2 pixel) {\n"                                          \
  "  return fract(52.9829189 * fract(dot(pixel, vec2(0.06711056, 0.00583715))));\n" \
  "}\n"

// The colour grade's look at frame coordinate p: an oval vignette that takes up to 12.3 % of the light
// towards the corners, and a warm tint (red up 2.5 %, blue down 3.1 %).
#define MOLVAR_GRADE_LOOK                                                         \
  "vec3 gradeLook(vec2 p) {\n"                                                    \
  "  float edge = smoothstep(0.19, 0.75, length((p - 0.5) * vec2(1.0, 0.87)));\n" \
  "  return (1.0 - 0.123 * edge) * vec3(1.025, 1.0, 0.969);\n"                    \
  "}\n"
