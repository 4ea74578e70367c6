// The post-processing chain's passes: ambient occlusion (its own depth and normal pass, the horizon
// search, the Poisson-disc denoise and the blend over the frame), the depth-of-field disc blur and the
// colour grade. All read linear HDR light and keep its alpha, the scene's cover over fog and background.
#include "render/shader_snippets.h"
#include "render/shaders.h"

namespace molvar::shaders {

const std::string_view kAoNormalVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 aModel;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vNormal;
out float vDistance;
void main() {
  vec4 view = uView * aModel * vec4(aPosition, 1.0);
  vNormal = mat3(uView) * mat3(aModel) * aNormal;
  vDistance = -view.z;
  gl_Position = uProjection * view;
}
)GLSL";

const std::string_view kAoNormalFragment = R"GLSL(
in vec3 vNormal;
in float vDistance;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(normalize(vNormal), vDistance); }
)GLSL";

// Ground-truth ambient occlusion: in a few screen-space slices through the pixel, find the highest
// horizon on either side within the radius, then integrate the cosine-weighted visible arc between them
// about the normal projected into the slice.
const std::string_view kAoFragment = MOLVAR_VIEW_POSITION MOLVAR_NOISE R"GLSL(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uGeometry;     // view-space normal, distance in front of the camera (0: nothing)
uniform float uRadius;           // metres
uniform float uDistanceExponent; // how the steps spread along the radius
uniform float uDistanceFalloff;  // share of the radius over which a sample's weight fades out
uniform vec2 uSize;              // of the occlusion buffer, in pixels

const float PI = 3.14159265359;
const int DIRECTIONS = 2;
const int STEPS = 4;  // per side: 2 × 4 = the 8 samples of each pixel's search

float arc(float h, float n) { return 0.25 * (-cos(2.0 * h - n) + cos(n) + 2.0 * h * sin(n)); }

void main() {
  vec4 geometry = texture(uGeometry, vUv);
  if (geometry.w <= 0.0) {
    fragColor = vec4(1.0);
    return;
  }
  vec3 p = viewPosition(vUv, geometry.w);
  vec3 n = normalize(geometry.xyz);
  vec3 v = normalize(-p);
  // The radius on screen at this depth; very near surfaces stay within a quarter of the frame.
  float radiusPixels = min(uRadius * uFocalY * 0.5 * uSize.y / geometry.w, 0.25 * uSize.y);
  if (radiusPixels < 1.0) {
    fragColor = vec4(1.0);
    return;
  }
  float turn = interleavedNoise(gl_FragCoord.xy);
  float jitter = interleavedNoise(gl_FragCoord.xy + vec2(5.588238, 3.117));
  float visibility = 0.0;
  for (int i = 0; i < DIRECTIONS; ++i) {
    float phi = (float(i) + turn) / float(DIRECTIONS) * PI;
    vec2 dir = vec2(cos(phi), sin(phi));
    vec3 sliceDir = vec3(dir, 0.0);
    vec3 tangent = normalize(sliceDir - dot(sliceDir, v) * v);
    vec3 axis = cross(tangent, v);
    vec3 projected = n - axis * dot(n, axis);
    float projectedLength = length(projected);
    float cosN = clamp(dot(projected, v) / max(projectedLength, 1e-4), -1.0, 1.0);
    float normalAngle = sign(dot(projected, tangent)) * acos(cosN);
    // Horizon cosines on the negative and positive side, starting at the surface's own tangent plane:
    // a sample fading out with distance sinks back towards it, never below.
    vec2 lowest = vec2(sin(normalAngle), -sin(normalAngle));
    vec2 horizon = lowest;
    for (int j = 0; j < STEPS; ++j) {
      float t = pow((float(j) + jitter) / float(STEPS), uDistanceExponent);
      vec2 offset = dir * max(t * radiusPixels, 1.0) / uSize;
      for (int side = 0; side < 2; ++side) {
        vec2 uv = vUv + (side == 0 ? -offset : offset);
        float sampleDistance = texture(uGeometry, uv).w;
        if (sampleDistance <= 0.0) continue;
        vec3 delta = viewPosition(uv, sampleDistance) - p;
        float distance = length(delta);
        float cosH = dot(delta, v) / max(distance, 1e-4);
        // A sample counts fully within half the radius and not at all beyond it: a piece far in front of
        // a wall leaves no dark halo.
        float fade = clamp(2.0 * (uRadius - distance) / (uRadius * uDistanceFalloff), 0.0, 1.0);
        horizon[side] = max(horizon[side], mix(lowest[side], cosH, fade));
      }
    }
    float h1 = normalAngle + max(-acos(horizon.x) - normalAngle, -0.5 * PI);
    float h2 = normalAngle + min(acos(horizon.y) - normalAngle, 0.5 * PI);
    visibility += projectedLength * (arc(h1, normalAngle) + arc(h2, normalAngle));
  }
  fragColor = vec4(vec3(clamp(visibility / float(DIRECTIONS), 0.0, 1.0)), 1.0);
}
)GLSL";

// Sixteen Poisson-disc points in two rings, turned per pixel, weighted by how alike the sample is to the
// centre in occlusion, in distance from the centre's surface plane and in normal. The result carries
// the pixel's distance along for the blend.
const std::string_view kAoDenoiseFragment = MOLVAR_VIEW_POSITION MOLVAR_NOISE R"GLSL(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uOcclusion;
uniform sampler2D uGeometry;
uniform vec2 uSize;
uniform float uLumaWeight;
uniform float uDepthWeight;
uniform float uNormalWeight;
uniform float uDenoiseRadius;  // pixels of the occlusion buffer

const vec2 DISC[16] = vec2[16](
    vec2(0.391, 0.128), vec2(-0.184, 0.401), vec2(-0.412, -0.097), vec2(-0.057, -0.436),
    vec2(0.297, -0.331), vec2(0.052, 0.298), vec2(0.963, 0.102), vec2(0.668, 0.689),
    vec2(0.126, 0.958), vec2(-0.541, 0.803), vec2(-0.927, 0.297), vec2(-0.879, -0.412),
    vec2(-0.404, -0.885), vec2(0.233, -0.949), vec2(0.739, -0.621), vec2(0.981, -0.194));

void main() {
  vec4 geometry = texture(uGeometry, vUv);
  float centre = texture(uOcclusion, vUv).r;
  if (geometry.w <= 0.0) {
    fragColor = vec4(centre, 0.0, 0.0, 1.0);
    return;
  }
  vec3 p = viewPosition(vUv, geometry.w);
  vec3 n = normalize(geometry.xyz);
  // How far, in metres, the disc reaches at this depth: distances to the plane are measured against it.
  float reach = uDenoiseRadius * geometry.w / (uFocalY * 0.5 * uSize.y);
  float angle = interleavedNoise(gl_FragCoord.xy) * 6.28318530718;
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) * (uDenoiseRadius / uSize.y);
  vec2 stretch = vec2(uSize.y / uSize.x, 1.0);
  float sum = centre;
  float weight = 1.0;
  for (int i = 0; i < 16; ++i) {
    vec2 uv = vUv + (turn * DISC[i]) * stretch;
    vec4 other = texture(uGeometry, uv);
    if (other.w <= 0.0) continue;
    float value = texture(uOcclusion, uv).r;
    float plane = abs(dot(viewPosition(uv, other.w) - p, n)) / max(reach, 1e-4);
    float w = exp(-uDepthWeight * 4.0 * plane) * pow(max(dot(n, other.xyz), 0.0), uNormalWeight) /
              (1.0 + uLumaWeight * (value - centre) * (value - centre));
    sum += value * w;
    weight += w;
  }
  fragColor = vec4(sum / weight, geometry.w, 0.0, 1.0);
}
)GLSL";

// The frame times mix(1, occlusion, blend), the occlusion taken from the smaller buffer by the texels
// whose distance matches the pixel's, so that it does not bleed over silhouettes.
const std::string_view kAoBlendFragment = MOLVAR_LINEAR_DEPTH R"GLSL(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uColor;
uniform sampler2D uOcclusion;  // occlusion, distance
uniform sampler2D uDepth;      // the frame's
uniform vec2 uAoSize;
uniform float uBlend;

void main() {
  vec4 color = texture(uColor, vUv);
  float depth = linearDepth(texture(uDepth, vUv).r);
  vec2 texel = vUv * uAoSize - 0.5;
  vec2 base = floor(texel);
  vec2 f = texel - base;
  float sum = 0.0;
  float weight = 0.0;
  for (int k = 0; k < 4; ++k) {
    vec2 corner = vec2(float(k & 1), float(k >> 1));
    vec4 near = texture(uOcclusion, (base + corner + 0.5) / uAoSize);
    vec2 share = mix(1.0 - f, f, corner);
    float gap = near.g > 0.0 ? abs(near.g - depth) / depth : 1.0;
    float w = share.x * share.y / (1e-3 + gap);
    sum += near.r * w;
    weight += w;
  }
  float occlusion = weight > 0.0 ? sum / weight : 1.0;
  fragColor = vec4(color.rgb * mix(1.0, occlusion, uBlend), color.a);
}
)GLSL";

// A disc of 41 taps: the centre and rings of 8, 12 and 20. Each pixel's disc spans its blur radius;
// a tap nearer the camera than the pixel counts only as far as its own blur reaches, so that a sharp
// piece does not smear over the soft wall behind it.
const std::string_view kBokehFragment = MOLVAR_LINEAR_DEPTH R"GLSL(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform float uFocus;
uniform float uAperture;
uniform float uMaxBlur;
uniform float uAspect;  // width / height
uniform float uWidth;   // of the frame, in pixels

float blurOf(float depth) { return clamp((uFocus - depth) * uAperture, -uMaxBlur, uMaxBlur); }

const vec2 TAPS[40] = vec2[40](
    vec2(0.3200, 0.0000), vec2(0.2263, 0.2263), vec2(0.0000, 0.3200), vec2(-0.2263, 0.2263),
    vec2(-0.3200, 0.0000), vec2(-0.2263, -0.2263), vec2(-0.0000, -0.3200), vec2(0.2263, -0.2263),
    vec2(0.6182, 0.1656), vec2(0.4525, 0.4525), vec2(0.1656, 0.6182), vec2(-0.1656, 0.6182),
    vec2(-0.4525, 0.4525), vec2(-0.6182, 0.1656), vec2(-0.6182, -0.1656), vec2(-0.4525, -0.4525),
    vec2(-0.1656, -0.6182), vec2(0.1656, -0.6182), vec2(0.4525, -0.4525), vec2(0.6182, -0.1656),
    vec2(0.9570, 0.0753), vec2(0.8869, 0.3674), vec2(0.7300, 0.6235), vec2(0.5016, 0.8185),
    vec2(0.2241, 0.9335), vec2(-0.0753, 0.9570), vec2(-0.3674, 0.8869), vec2(-0.6235, 0.7300),
    vec2(-0.8185, 0.5016), vec2(-0.9335, 0.2241), vec2(-0.9570, -0.0753), vec2(-0.8869, -0.3674),
    vec2(-0.7300, -0.6235), vec2(-0.5016, -0.8185), vec2(-0.2241, -0.9335), vec2(0.0753, -0.9570),
    vec2(0.3674, -0.8869), vec2(0.6235, -0.7300), vec2(0.8185, -0.5016), vec2(0.9335, -0.2241));

void main() {
  vec4 centre = texture(uColor, vUv);
  float depth = linearDepth(texture(uDepth, vUv).r);
  float blur = blurOf(depth);
  float radius = abs(blur);
  // Within half a pixel the disc would only soften what is meant to be sharp.
  if (radius * uWidth < 0.5) {
    fragColor = centre;
    return;
  }
  vec4 sum = centre;
  float weight = 1.0;
  for (int i = 0; i < 40; ++i) {
    vec2 offset = TAPS[i];
    vec2 uv = vUv + offset * vec2(1.0, uAspect) * radius;
    float tapDepth = linearDepth(texture(uDepth, uv).r);
    float w = tapDepth >= depth ? 1.0 : clamp(abs(blurOf(tapDepth)) / (radius * length(offset)), 0.0, 1.0);
    sum += texture(uColor, uv) * w;
    weight += w;
  }
  fragColor = sum / weight;
}
)GLSL";

const std::string_view kGradeFragment = MOLVAR_GRADE_LOOK R"GLSL(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D tDiffuse;

void main() {
  vec4 color = texture(tDiffuse, vUv);
  // A fixed per-pixel pattern: the same grain in every frame.
  float grain = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.55) - 0.5;
  fragColor = vec4(max(vec3(0.0), color.rgb * gradeLook(vUv) + 0.006 * grain), color.a);
}
)GLSL";

}  // namespace molvar::shaders
