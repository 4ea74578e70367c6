// Full-frame passes: the output pass (tone mapping and sRGB), the outdoor sky, and the once-at-start
// image-based lighting precomputation (cube map from the equirectangular map, irradiance, prefiltered mips,
// BRDF table).
#include "render/shader_snippets.h"
#include "render/shaders.h"

namespace molvar::shaders {

// One triangle made from gl_VertexID alone, so a draw of three vertices needs no vertex buffer.
// IDs 0, 1 and 2 give corners (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and (-1,3) in
// clip space. The screen is the part where vUv runs from 0 to 1; the rest is clipped away, and
// there is no diagonal seam as with two triangles.
const std::string_view kFullscreenVertex = R"GLSL(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Fog and background join after tone mapping, in sRGB: the alpha of uHdr is the scene's cover, so
// alpha 0.25 shows a quarter scene and three quarters uBackground. Blending earlier would send the
// background through the curve and shift its colour. The matrices are written column by column and
// their rows sum to about 1, so greys stay grey. The final clamp matters because the curve gives
// black about -0.0004 and fromAces has negative terms, while encodeSrgb takes a power that needs
// input of zero or more.
const std::string_view kToneMapFragment = MOLVAR_GRADE_LOOK R"GLSL(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uHdr;
uniform float uExposure;
uniform vec3 uBackground;  // sRGB: fog and background are shown in their exact colour
// MOLVAR_GRADE_BACKGROUND: the scene was graded, so fog and background take the same look. A switch of
// the program rather than a uniform: a software rasteriser would pay for its powers on every pixel.

// ACES filmic, as the fitted reference rendering and output transforms (Hill's fit) with the usual
// exposure normalisation of 1 / 0.6.
vec3 rrtAndOdt(vec3 v) {
  vec3 a = v * (v + 0.0245786) - 0.000090537;
  vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
  return a / b;
}

vec3 acesFilmic(vec3 color) {
  const mat3 toAces = mat3(0.59719, 0.07600, 0.02840, 0.35458, 0.90834, 0.13383, 0.04823, 0.01566, 0.83777);
  const mat3 fromAces = mat3(1.60475, -0.10208, -0.00327, -0.53108, 1.10813, -0.07276, -0.07367, -0.00605, 1.07602);
  color *= uExposure / 0.6;
  color = fromAces * rrtAndOdt(toAces * color);
  return clamp(color, 0.0, 1.0);
}

vec3 encodeSrgb(vec3 linear) {
  vec3 low = linear * 12.92;
  vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
  return mix(high, low, vec3(lessThanEqual(linear, vec3(0.0031308))));
}

vec3 decodeSrgb(vec3 encoded) {
  vec3 low = encoded / 12.92;
  vec3 high = pow((encoded + 0.055) / 1.055, vec3(2.4));
  return mix(high, low, vec3(lessThanEqual(encoded, vec3(0.04045))));
}

void main() {
  vec4 hdr = texture(uHdr, vUv);
  vec3 mapped = acesFilmic(hdr.rgb);
  vec3 background = uBackground;
#ifdef MOLVAR_GRADE_BACKGROUND
  background = encodeSrgb(decodeSrgb(background) * gradeLook(vUv));
#endif
  fragColor = vec4(mix(background, encodeSrgb(mapped), clamp(hdr.a, 0.0, 1.0)), 1.0);
}
)GLSL";

// Each corner is unprojected on the near and the far plane, and their difference is the view ray,
// so the camera's position cancels out. The ray is left unnormalised to interpolate linearly over
// the triangle; the fragment shader normalises it. Depth is 1, the far plane under the default
// depth range, so a strict less-than test against a buffer cleared to 1 would reject the sky.
const std::string_view kSkyVertex = R"GLSL(
out vec3 vDirection;
uniform mat4 uInverseViewProjection;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInverseViewProjection * vec4(corner, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(corner, -1.0, 1.0);
  vDirection = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)GLSL";

// Single scattering in closed form, without marching the ray. The air mass is about 1 overhead and
// about 36.5 at the horizon, the value that rays below it also take. Despite its name, extinction
// is the share of light that gets through, so 1 - extinction is what the air scatters. The two
// betas must not both be zero in a channel, since scatter divides by their sum. Clouds stop at
// dir.y 0.01 because their plane divides by dir.y. The five noise octaves sum to less than 0.97,
// so coverage 0 gives no cloud, while 0.4 starts clouds at a field of 0.6.
const std::string_view kSkyFragment = R"GLSL(
in vec3 vDirection;
layout(location = 0) out vec4 fragColor;

const float PI = 3.14159265359;
uniform vec3 uSunDirection;
uniform vec3 uRayleighBeta;  // per metre, at red, green, blue
uniform vec3 uMieBeta;
uniform float uMieG;
uniform float uCloudCoverage;
uniform float uCloudDensity;
uniform float uCloudElevation;
uniform float uCloudScale;
uniform float uSkyScale;

float hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}

float valueNoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0)), u.x), u.y);
}

float cloudField(vec2 p) {
  float sum = 0.0;
  float amplitude = 0.5;
  for (int i = 0; i < 5; ++i) {
    sum += amplitude * valueNoise(p);
    p = p * 2.03 + vec2(17.1, 9.7);
    amplitude *= 0.5;
  }
  return sum;
}

// Air mass along a view ray: the relative path length through the atmosphere, with the usual
// correction near the horizon where the flat-atmosphere secant diverges.
float airMass(float cosZenith) {
  float zenith = acos(clamp(cosZenith, 0.0, 1.0));
  return 1.0 / (max(cosZenith, 0.0) + 0.15 * pow(max(93.885 - degrees(zenith), 1e-3), -1.253));
}

void main() {
  vec3 dir = normalize(vDirection);
  vec3 sun = normalize(uSunDirection);
  float up = max(dir.y, 0.0);
  float mass = airMass(up);
  // Scale heights of molecules and aerosols, in metres.
  vec3 extinction = exp(-(uRayleighBeta * 8400.0 + uMieBeta * 1250.0) * mass);
  float mu = dot(dir, sun);
  float rayleighPhase = 3.0 / (16.0 * PI) * (1.0 + mu * mu);
  float g = uMieG;
  float miePhase = (1.0 - g * g) / (4.0 * PI * pow(1.0 + g * g - 2.0 * g * mu, 1.5));
  vec3 scatter = (uRayleighBeta * rayleighPhase + uMieBeta * miePhase) / (uRayleighBeta + uMieBeta);
  // The sun's light dims as it sinks towards the horizon.
  float sunHeight = clamp(sun.y, 0.0, 1.0);
  float sunLight = 1.0 - exp(-(sunHeight + 0.05) * 6.0);
  vec3 inscatter = scatter * (1.0 - extinction) * sunLight * 4.0 * PI;
  // Multiple scattering keeps the sky from going black away from the sun.
  inscatter += (1.0 - extinction) * vec3(0.06, 0.09, 0.14) * sunLight;
  vec3 color = inscatter;
  float disc = smoothstep(0.99990, 0.99995, mu);
  color += disc * extinction * 60.0;

  if (dir.y > 0.01) {
    vec2 plane = dir.xz / dir.y * (0.5 + uCloudElevation);
    float field = cloudField(plane * uCloudScale * 9000.0);
    float cover = smoothstep(1.0 - uCloudCoverage, 1.0 - uCloudCoverage + 0.35, field);
    float fade = smoothstep(0.01, 0.25, dir.y);
    vec3 cloudColor = (vec3(0.9, 0.88, 0.84) * sunLight + inscatter * 0.4) * (0.7 + 0.5 * max(mu, 0.0));
    color = mix(color, cloudColor, cover * uCloudDensity * 1.6 * fade);
  }
  // Below the horizon the quarry floor hides the sky; keep a soft haze there.
  if (dir.y < 0.0) color = mix(color, vec3(0.45, 0.43, 0.36), smoothstep(0.0, -0.2, dir.y));
  fragColor = vec4(color * uSkyScale, 1.0);
}
)GLSL";

// The same single triangle, but vFace runs from -1 to 1 over the visible part, as faceDirection
// expects, with (0,0) at the centre of the face. The cube passes cover one face per draw, chosen
// by uFace, so a whole cube level takes six draws.
const std::string_view kCubeFaceVertex = R"GLSL(
out vec2 vFace;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vFace = corner;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)GLSL";

// Shared by the cube-map passes: the world direction of a face texel, by the cube-map face layout.
#define MOLVAR_CUBE_DIRECTION                                    \
  "uniform int uFace;\n"                                         \
  "vec3 faceDirection(vec2 p) {\n"                               \
  "  if (uFace == 0) return normalize(vec3(1.0, -p.y, -p.x));\n" \
  "  if (uFace == 1) return normalize(vec3(-1.0, -p.y, p.x));\n" \
  "  if (uFace == 2) return normalize(vec3(p.x, 1.0, p.y));\n"   \
  "  if (uFace == 3) return normalize(vec3(p.x, -1.0, -p.y));\n" \
  "  if (uFace == 4) return normalize(vec3(p.x, -p.y, 1.0));\n"  \
  "  return normalize(vec3(-p.x, -p.y, -1.0));\n"                \
  "}\n"

// Sample points shared by the image-based lighting passes. It also declares PI, so a shader that
// pastes it in must not declare its own. hammersley mirrors the bits of i and scales by 2^-32: i =
// 1, 2, 3 give 0.5, 0.25, 0.75, which spreads any run of samples evenly. ggxHalfVector turns such
// a point into a half vector about n, distributed as the GGX lobe; alpha 0 always returns n
// itself. The up vector changes near the z axis, where the cross product would shrink to zero.
#define MOLVAR_SAMPLING                                                             \
  "const float PI = 3.14159265359;\n"                                               \
  "vec2 hammersley(uint i, uint n) {\n"                                             \
  "  uint bits = i;\n"                                                              \
  "  bits = (bits << 16u) | (bits >> 16u);\n"                                       \
  "  bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);\n"         \
  "  bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);\n"         \
  "  bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);\n"         \
  "  bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);\n"         \
  "  return vec2(float(i) / float(n), float(bits) * 2.3283064365386963e-10);\n"     \
  "}\n"                                                                             \
  "vec3 ggxHalfVector(vec2 xi, vec3 n, float alpha) {\n"                            \
  "  float phi = 2.0 * PI * xi.x;\n"                                                \
  "  float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (alpha * alpha - 1.0) * xi.y));\n" \
  "  float sinTheta = sqrt(1.0 - cosTheta * cosTheta);\n"                           \
  "  vec3 h = vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);\n"          \
  "  vec3 up = abs(n.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);\n"     \
  "  vec3 tx = normalize(cross(up, n));\n"                                          \
  "  vec3 ty = cross(n, tx);\n"                                                     \
  "  return normalize(tx * h.x + ty * h.y + n * h.z);\n"                            \
  "}\n"

// Turns each direction into longitude and latitude: +X reads the middle of the map, +Y its v = 0
// edge and -Y its v = 1 edge. The level is fixed at 0 because u jumps from 1 to 0 along -X;
// automatic mip selection would see a huge derivative there and draw a blurred line. The clamp
// keeps rounding from pushing asin out of its domain.
const std::string_view kEquirectToCubeFragment =
    "in vec2 vFace;\n"
    "layout(location = 0) out vec4 fragColor;\n"
    "uniform sampler2D uEquirect;\n" MOLVAR_CUBE_DIRECTION R"GLSL(
void main() {
  vec3 d = faceDirection(vFace);
  vec2 uv = vec2(atan(d.z, d.x) / 6.28318530718 + 0.5, 0.5 - asin(clamp(d.y, -1.0, 1.0)) / 3.14159265359);
  fragColor = vec4(textureLod(uEquirect, uv, 0.0).rgb, 1.0);
}
)GLSL";

// A fixed grid of 24 by 12 = 288 directions, 15 degrees apart around n and 7.5 degrees apart from
// it. In the weight, sin(theta) is the shrinking area of the rings near n and cos(theta) is the
// Lambert term. Dividing by the summed weights returns a constant environment unchanged. So sparse
// a grid can step over a small bright light, hence uSourceLod, which can point it at an already
// averaged mip. The surface shader relies on the division by pi being done here and multiplies by
// the diffuse colour alone.
const std::string_view kIrradianceFragment =
    "in vec2 vFace;\n"
    "layout(location = 0) out vec4 fragColor;\n"
    "uniform samplerCube uEnvironment;\n"
    "uniform float uSourceLod;\n" MOLVAR_CUBE_DIRECTION MOLVAR_SAMPLING R"GLSL(
// The cosine-weighted mean radiance over the hemisphere about n: irradiance divided by pi.
void main() {
  vec3 n = faceDirection(vFace);
  vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  vec3 tx = normalize(cross(up, n));
  vec3 ty = cross(n, tx);
  vec3 sum = vec3(0.0);
  float weight = 0.0;
  const int steps = 12;
  for (int i = 0; i < steps * 2; ++i) {
    float phi = (float(i) + 0.5) / float(steps * 2) * 2.0 * PI;
    for (int j = 0; j < steps; ++j) {
      float theta = (float(j) + 0.5) / float(steps) * 0.5 * PI;
      vec3 local = vec3(sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta));
      vec3 d = tx * local.x + ty * local.y + n * local.z;
      float w = cos(theta) * sin(theta);
      sum += textureLod(uEnvironment, d, uSourceLod).rgb * w;
      weight += w;
    }
  }
  fragColor = vec4(sum / weight, 1.0);
}
)GLSL";

// With the view along n, the angles to the half vector are equal and the sample density reduces to
// d / 4. The mip follows from comparing a sample's solid angle with a texel's: each level covers
// four times the area, hence half the log2, so a ratio of 16 gives 2 + 1 = level 3. uSourceSize is
// the face's edge in texels at level 0, and the source needs its mips filled first. Near-zero
// roughness is copied, as alpha 0 would make d 0 / 0. The surface shader looks up level roughness
// * uPrefilteredMips, so each level's uRoughness must follow that line.
const std::string_view kPrefilterFragment =
    "in vec2 vFace;\n"
    "layout(location = 0) out vec4 fragColor;\n"
    "uniform samplerCube uEnvironment;\n"
    "uniform float uRoughness;\n"
    "uniform float uSourceSize;\n" MOLVAR_CUBE_DIRECTION MOLVAR_SAMPLING R"GLSL(
// GGX-weighted radiance about the mirror direction, with the view taken along the normal. Samples read
// a coarser mip where their lobe is wide, which keeps few samples free of fireflies.
void main() {
  vec3 n = faceDirection(vFace);
  float alpha = uRoughness * uRoughness;
  if (uRoughness < 0.01) {
    fragColor = vec4(textureLod(uEnvironment, n, 0.0).rgb, 1.0);
    return;
  }
  const uint count = 48u;
  vec3 sum = vec3(0.0);
  float weight = 0.0;
  float texelSolidAngle = 4.0 * PI / (6.0 * uSourceSize * uSourceSize);
  for (uint i = 0u; i < count; ++i) {
    vec3 h = ggxHalfVector(hammersley(i, count), n, alpha);
    vec3 l = normalize(2.0 * dot(n, h) * h - n);
    float nl = dot(n, l);
    if (nl <= 0.0) continue;
    float nh = max(dot(n, h), 0.0);
    float a2 = alpha * alpha;
    float d = a2 / (PI * pow(nh * nh * (a2 - 1.0) + 1.0, 2.0));
    float pdf = d / 4.0 + 1e-4;
    float sampleSolidAngle = 1.0 / (float(count) * pdf);
    float lod = max(0.5 * log2(sampleSolidAngle / texelSolidAngle) + 1.0, 0.0);
    sum += textureLod(uEnvironment, l, lod).rgb * nl;
    weight += nl;
  }
  fragColor = vec4(sum / max(weight, 1e-4), 1.0);
}
)GLSL";

// The GGX distribution cancels against the sampling density, which leaves visibility * 4 * nl * vh
// / nh as the weight. At roughness 0 and nv 1 every half vector is n, the weight is 1 and the
// table holds (1, 0): the response is F0 itself. Samples below the horizon add nothing but still
// count in the divisor, because that light is lost. The visibility term must match smithVisibility
// in the surface shader, which reads this table by nv across and roughness up and applies it as f0
// * x + y.
const std::string_view kBrdfLutFragment =
    "in vec2 vUv;\n"
    "layout(location = 0) out vec4 fragColor;\n" MOLVAR_SAMPLING R"GLSL(
// The split-sum table: scale and bias on F0 of the specular response, by view angle and roughness.
void main() {
  float nv = max(vUv.x, 1e-3);
  float roughness = vUv.y;
  float alpha = roughness * roughness;
  vec3 v = vec3(sqrt(1.0 - nv * nv), 0.0, nv);
  vec3 n = vec3(0.0, 0.0, 1.0);
  float a = 0.0;
  float b = 0.0;
  const uint count = 128u;
  for (uint i = 0u; i < count; ++i) {
    vec3 h = ggxHalfVector(hammersley(i, count), n, alpha);
    vec3 l = normalize(2.0 * dot(v, h) * h - v);
    float nl = max(l.z, 0.0);
    float nh = max(h.z, 0.0);
    float vh = max(dot(v, h), 0.0);
    if (nl <= 0.0) continue;
    float a2 = alpha * alpha;
    float gv = nl * sqrt(nv * nv * (1.0 - a2) + a2);
    float gl = nv * sqrt(nl * nl * (1.0 - a2) + a2);
    float visibility = 0.5 / max(gv + gl, 1e-5);
    float weight = visibility * 4.0 * nl * vh / max(nh, 1e-5);
    float fc = pow(1.0 - vh, 5.0);
    a += (1.0 - fc) * weight;
    b += fc * weight;
  }
  fragColor = vec4(a / float(count), b / float(count), 0.0, 1.0);
}
)GLSL";

}  // namespace molvar::shaders
