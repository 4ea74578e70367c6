/*
 * Supplies the data and GLSL sources for two draws: puffs as point sprites, chips as instances of
 * one small mesh. In each pair the vertex stage places the geometry and passes colour on, and the
 * fragment stage shades it and puts coverage in alpha without premultiplying, so blending has to
 * apply that alpha. The attribute locations are a contract with the code that binds the buffers.
 * No source has a #version line, so one must be put in front before compiling.
 */
#include "render/dust/dust_shaders.h"

namespace molvar {

LinearColor dustLightTint() {
  // Parsed on the first call and kept. The result is dereferenced unchecked, so the constant must
  // stay a string `linearFromHex` accepts.
  static const LinearColor tint = *linearFromHex(kDustLightTintHex);
  return tint;
}

// Vertices are not shared between faces, because each face needs its own flat normal. Position and
// normal are interleaved, matching locations 0 and 1 of `kChipVertex`.
const std::array<float, kChipVertexCount * kChipVertexFloats>& chipTetrahedron() {
  // Alternate corners of a cube put the vertices at distance 1 from the centre; each face's outward
  // normal points away from the corner it leaves out.
  static const auto mesh = [] {
    constexpr float k = 0.57735026918962576f;  // 1 / sqrt(3)
    const std::array<std::array<float, 3>, 4> corner{{{k, k, k}, {k, -k, -k}, {-k, k, -k}, {-k, -k, k}}};
    // Faces listed by the corners they use, wound counter-clockwise from outside, and the one they omit.
    const std::array<std::array<int, 4>, 4> faces{{{0, 2, 3, 1}, {0, 3, 1, 2}, {0, 1, 2, 3}, {1, 3, 2, 0}}};
    // The loops write 4 faces x 3 vertices x 6 floats = 72 values, so the two size constants must
    // multiply to that.
    std::array<float, kChipVertexCount * kChipVertexFloats> out{};
    std::size_t at = 0;
    for (const auto& face : faces) {
      const auto& omitted = corner[static_cast<std::size_t>(face[3])];
      for (int v = 0; v < 3; ++v) {
        const auto& c = corner[static_cast<std::size_t>(face[static_cast<std::size_t>(v)])];
        for (int axis = 0; axis < 3; ++axis) out[at++] = c[static_cast<std::size_t>(axis)];
        // The four corners sum to zero, so a face's centre is minus a third of the omitted corner.
        // Negating that corner therefore gives the outward normal, already of unit length.
        for (int axis = 0; axis < 3; ++axis) out[at++] = -omitted[static_cast<std::size_t>(axis)];
      }
    }
    return out;
  }();
  return mesh;
}

namespace shaders {

// Sprite size is extent times viewport height over depth: 0.5 at 1080 pixels and depth 3 gives 180
// pixels, while at depth 1 the 540 is cut to 256.
const std::string_view kDustVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aTint;
layout(location = 2) in float aExtent;
layout(location = 3) in float aSeed;
layout(location = 4) in float aOpacity;

uniform mat4 uView;
uniform mat4 uProjection;
uniform float uViewport;  // drawing-buffer height, device pixels

out float vOpacity;
out float vSeed;
out vec3 vTint;

void main() {
  vec4 view = uView * vec4(aPosition, 1.0);
  // Nearer than a metre the sprite stops growing, so a puff at the lens cannot fill the frame.
  float depth = max(1.0, -view.z);
  gl_PointSize = clamp(aExtent * uViewport / depth, 1.0, 256.0);
  gl_Position = uProjection * view;
  vOpacity = aOpacity;
  vSeed = aSeed;
  vTint = aTint;
}
)GLSL";

// The noise weights add up to 1, which keeps `n` within 0 to 1. At a sprite corner `length(q)` is
// about 1.41, so even with `n` at 1 the edge term is about -0.40 and the square outline's corners
// stay hidden. Only `q` is turned by the seed; `uv` is not, so the light gradient stays upright.
const std::string_view kDustFragment = R"GLSL(
in float vOpacity;
in float vSeed;
in vec3 vTint;

layout(location = 0) out vec4 fragColor;

uniform vec3 uLightTint;

float hash(vec2 x) { return fract(sin(dot(x, vec2(127.1, 311.7))) * 43758.5453); }

float valueNoise(vec2 x) {
  vec2 cell = floor(x);
  vec2 f = fract(x);
  vec2 w = f * f * (3.0 - 2.0 * f);
  float a = hash(cell);
  float b = hash(cell + vec2(1.0, 0.0));
  float c = hash(cell + vec2(0.0, 1.0));
  float d = hash(cell + vec2(1.0, 1.0));
  return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

void main() {
  // gl_PointCoord runs from (0, 0) at the sprite's top left to (1, 1) at its bottom right.
  vec2 uv = gl_PointCoord;
  vec2 q = 2.0 * uv - 1.0;
  float turn = 6.28318 * vSeed;
  float c = cos(turn);
  float s = sin(turn);
  q = vec2(q.x * c + q.y * s, -q.x * s + q.y * c);

  float n = 0.60 * valueNoise(3.0 * q + 17.0 * vSeed) + 0.26 * valueNoise(8.0 * q - 28.0 * vSeed) +
            0.14 * valueNoise(16.0 * q);
  float edge = smoothstep(0.02, 0.95, 1.0 - 1.09 * length(q) + 0.31 * (n - 0.55));
  float density = edge * (0.39 + 0.61 * n);
  float alpha = vOpacity * density;
  if (alpha <= 0.0) discard;

  // Lit from above: darker at the top of the sprite, lighter at its bottom, broken up by the noise.
  vec3 color = vTint * uLightTint * (0.62 + 0.53 * (0.72 * uv.y + 0.28 * n));
  fragColor = vec4(color, alpha);
}
)GLSL";

// The mat4 fills locations 3 to 6, which is why the colour sits at 7. The 1e-12 floor avoids
// dividing by zero once a chip has shrunk away.
const std::string_view kChipVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec3 aColor;

uniform mat4 uViewProjection;

out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;

void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // The model's columns are orthogonal (a turn times an axis scale), so dividing each by its squared
  // length gives the inverse transpose that keeps normals perpendicular under the uneven scale.
  mat3 m = mat3(aModel);
  vec3 lengths = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(lengths, vec3(1e-12)));
  vWorld = world.xyz;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)GLSL";

// The roughness floor keeps `alpha` above zero, where `ggx` would become 0/0 at `nh` = 1. Both
// light directions are normalized even when their colour is black, so neither may be a zero
// vector. Fog lowers alpha instead of mixing in a colour: density 0.05 at 10 metres gives
// exp(-0.25), an alpha of about 0.78.
const std::string_view kChipFragment = R"GLSL(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;

layout(location = 0) out vec4 fragColor;

const float PI = 3.14159265359;
const vec3 DIELECTRIC_F0 = vec3(0.04);

uniform vec3 uCameraPosition;
uniform float uRoughness;
uniform vec3 uKeyDirection;  // towards the light
uniform vec3 uKeyColor;      // colour times intensity
uniform vec3 uBounceDirection;
uniform vec3 uBounceColor;
uniform vec3 uHemiSky;
uniform vec3 uHemiGround;
uniform bool uIblOn;
uniform float uIblIntensity;
uniform samplerCube uIrradiance;
uniform float uFogDensity;

float ggx(float nh, float alpha) {
  float a2 = alpha * alpha;
  float d = nh * nh * (a2 - 1.0) + 1.0;
  return a2 / (PI * d * d);
}

float smithVisibility(float nl, float nv, float alpha) {
  float a2 = alpha * alpha;
  float gv = nl * sqrt(nv * nv * (1.0 - a2) + a2);
  float gl = nv * sqrt(nl * nl * (1.0 - a2) + a2);
  return 0.5 / max(gv + gl, 1e-5);
}

vec3 shade(vec3 n, vec3 v, vec3 l, vec3 light, vec3 albedo, float alpha) {
  float nl = clamp(dot(n, l), 0.0, 1.0);
  if (nl <= 0.0) return vec3(0.0);
  vec3 h = normalize(l + v);
  float nv = clamp(abs(dot(n, v)), 1e-4, 1.0);
  float nh = clamp(dot(n, h), 0.0, 1.0);
  float vh = clamp(dot(v, h), 0.0, 1.0);
  vec3 f = DIELECTRIC_F0 + (1.0 - DIELECTRIC_F0) * pow(1.0 - vh, 5.0);
  vec3 specular = f * ggx(nh, alpha) * smithVisibility(nl, nv, alpha);
  vec3 diffuse = (1.0 - f) * albedo / PI;
  return (diffuse + specular) * light * nl;
}

void main() {
  vec3 v = normalize(uCameraPosition - vWorld);
  vec3 n = normalize(vNormal);
  // Chips are tiny and closed; a face seen from behind is lit as if it faced the camera.
  if (dot(n, v) < 0.0) n = -n;
  float roughness = clamp(uRoughness, 0.045, 1.0);
  float alpha = roughness * roughness;
  vec3 albedo = vColor;

  vec3 color = shade(n, v, normalize(uKeyDirection), uKeyColor, albedo, alpha);
  color += shade(n, v, normalize(uBounceDirection), uBounceColor, albedo, alpha);
  vec3 indirect = mix(uHemiGround, uHemiSky, 0.5 * n.y + 0.5) / PI;
  if (uIblOn) indirect += texture(uIrradiance, n).rgb * uIblIntensity;
  color += albedo * indirect * (1.0 - DIELECTRIC_F0);

  float viewDistance = length(uCameraPosition - vWorld);
  float fog = 1.0 - exp(-pow(uFogDensity * viewDistance, 2.0));
  fragColor = vec4(max(color, vec3(0.0)), 1.0 - fog);
}
)GLSL";

}  // namespace shaders
}  // namespace molvar
