// Surface shading: the metallic-roughness model with clearcoat, transmission and anisotropy, lit by the
// key light with its shadow map, a bounce light, a hemisphere fill, lamps and the environment map.
// Every feature is switched on by a "#define" (see surface_variant.h): a software rasteriser runs both
// sides of a branch, so a draw's program holds only what its material and the frame use.
#include "render/shaders.h"

namespace molvar::shaders {

// aModel is a per-draw attribute matrix and takes locations 3 to 6, one for each column, so no
// other attribute may use them. Normals go through the plain upper 3x3 of the model matrix, which
// holds for rotation and uniform scale; the length left over is removed by the fragment shader.
// vWorld feeds the lighting, the fog and the shadow lookup, and its screen derivatives together
// with those of vUv build the tangent frame, so uUvScale may stretch the texture without a
// separate tangent attribute.
const std::string_view kSurfaceVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;

uniform mat4 uViewProjection;
uniform vec2 uUvScale;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;

void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aModel) * aNormal;
  vUv = aUv * uUvScale;
  gl_Position = uViewProjection * world;
}
)GLSL";

// Main fills one Surface, lets shade add the key, bounce and lamp light to separate diffuse and
// specular sums, adds indirect light, then coat and transmission. MOLVAR_LAMPS must be defined for
// lit variants and stay within MAX_LAMPS, the size of the lamp arrays. The output is linear light.
// For an opaque surface alpha is 1 - fog, the cover by which the output pass mixes in the
// background: density times distance of 1 gives fog 0.632 and alpha 0.368. Below opacity 1, alpha
// carries opacity times the map's alpha instead, and fog is left out.
const std::string_view kSurfaceFragment = R"GLSL(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;

layout(location = 0) out vec4 fragColor;

const float PI = 3.14159265359;
const int MAX_LAMPS = 4;

uniform vec3 uCameraPosition;
uniform mat4 uViewProjection;

// Surface.
uniform vec3 uBaseColor;
uniform float uRoughness;
uniform float uMetalness;
uniform float uNormalScale;
uniform float uClearcoat;
uniform float uClearcoatRoughness;
uniform float uTransmission;
uniform float uThickness;
uniform float uIor;
uniform vec3 uAttenuationColor;
uniform float uAttenuationDistance;
uniform float uAnisotropy;
uniform float uOpacity;
uniform sampler2D uColorMap;
uniform sampler2D uNormalMap;
uniform sampler2D uRoughMap;
uniform sampler2D uMetalMap;
uniform sampler2D uAoMap;

// Lights.
uniform vec3 uKeyDirection;  // towards the light
uniform vec3 uKeyColor;      // colour times intensity
uniform vec3 uBounceDirection;
uniform vec3 uBounceColor;
uniform vec3 uHemiSky;       // colour times intensity
uniform vec3 uHemiGround;
uniform vec3 uLampPosition[MAX_LAMPS];
uniform vec3 uLampColor[MAX_LAMPS];
uniform float uLampRange[MAX_LAMPS];

// Key light shadow.
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowBias;
uniform float uShadowNormalBias;
uniform float uShadowRadius;  // in texels
uniform float uShadowTexel;

// Image-based light.
uniform float uIblIntensity;
uniform samplerCube uIrradiance;
uniform samplerCube uPrefiltered;
uniform float uPrefilteredMips;
uniform sampler2D uBrdfLut;

// Transmission reads the opaque scene behind the surface.
uniform sampler2D uSceneColor;
uniform float uSceneMips;

// Fog.
uniform float uFogDensity;

const vec2 POISSON[12] = vec2[](
  vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
  vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
  vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
// The centre and a rotated square over the same disc, for a rasteriser that pays for every tap.
const vec2 SMALL_DISC[5] = vec2[](
  vec2(0.0, 0.0), vec2(0.62, 0.38), vec2(-0.38, 0.62), vec2(-0.62, -0.38), vec2(0.38, -0.62));

#ifdef MOLVAR_SHADOW
float shadowFactor(vec3 normal) {
  vec3 world = vWorld + normal * uShadowNormalBias;
  vec4 coord = uShadowMatrix * vec4(world, 1.0);
  coord.xyz /= coord.w;
  coord.xyz = coord.xyz * 0.5 + 0.5;
  if (coord.x < 0.0 || coord.x > 1.0 || coord.y < 0.0 || coord.y > 1.0 || coord.z > 1.0) return 1.0;
  float depth = coord.z + uShadowBias;
  float lit = 0.0;
  float spread = uShadowRadius * uShadowTexel;
  // A software rasteriser runs both sides of every branch, so the disc is chosen when the program is built.
#ifdef MOLVAR_SMALL_SHADOW_DISC
  for (int i = 0; i < 5; ++i) lit += texture(uShadowMap, vec3(coord.xy + SMALL_DISC[i] * spread, depth));
  return lit / 5.0;
#else
  for (int i = 0; i < 12; ++i) lit += texture(uShadowMap, vec3(coord.xy + POISSON[i] * spread, depth));
  return lit / 12.0;
#endif
}
#endif

float ggx(float nh, float alpha) {
  float a2 = alpha * alpha;
  float d = nh * nh * (a2 - 1.0) + 1.0;
  return a2 / (PI * d * d);
}

float ggxAnisotropic(float nh, float th, float bh, float at, float ab) {
  float a2 = at * ab;
  vec3 d = vec3(ab * th, at * bh, a2 * nh);
  float w = a2 / dot(d, d);
  return a2 * w * w / PI;
}

float smithVisibility(float nl, float nv, float alpha) {
  float a2 = alpha * alpha;
  float gv = nl * sqrt(nv * nv * (1.0 - a2) + a2);
  float gl = nv * sqrt(nl * nl * (1.0 - a2) + a2);
  return 0.5 / max(gv + gl, 1e-5);
}

// Whole powers by multiplying: a software rasteriser makes pow() of a logarithm and an exponential.
float pow5(float x) {
  float x2 = x * x;
  return x2 * x2 * x;
}

vec3 fresnel(vec3 f0, float vh) {
  return f0 + (1.0 - f0) * pow5(1.0 - vh);
}

struct Surface {
  vec3 n;
  vec3 t;
  vec3 b;
  vec3 geometricNormal;
  vec3 v;
  vec3 diffuse;
  vec3 f0;
  float alpha;
  float anisotropy;
  float clearcoat;
  float clearcoatAlpha;
};

// Light arriving from direction l with radiance `light`; diffuse and specular parts kept apart because
// transmission replaces the diffuse part only.
void shade(Surface s, vec3 l, vec3 light, inout vec3 diffuseSum, inout vec3 specularSum) {
  float nl = clamp(dot(s.n, l), 0.0, 1.0);
  if (nl <= 0.0) return;
  vec3 h = normalize(l + s.v);
  float nv = clamp(abs(dot(s.n, s.v)), 1e-4, 1.0);
  float nh = clamp(dot(s.n, h), 0.0, 1.0);
  float vh = clamp(dot(s.v, h), 0.0, 1.0);
  vec3 f = fresnel(s.f0, vh);
#ifdef MOLVAR_ANISOTROPY
  float at = max(s.alpha * (1.0 + s.anisotropy), 0.002);
  float ab = max(s.alpha * (1.0 - s.anisotropy), 0.002);
  float d = ggxAnisotropic(nh, dot(s.t, h), dot(s.b, h), at, ab);
#else
  float d = ggx(nh, s.alpha);
#endif
  vec3 specular = f * d * smithVisibility(nl, nv, s.alpha) * light * nl;
  vec3 diffuse = (1.0 - f) * s.diffuse / PI * light * nl;
#ifdef MOLVAR_CLEARCOAT
  {
    float cnl = clamp(dot(s.geometricNormal, l), 0.0, 1.0);
    float cnv = clamp(abs(dot(s.geometricNormal, s.v)), 1e-4, 1.0);
    float cnh = clamp(dot(s.geometricNormal, h), 0.0, 1.0);
    float fc = 0.04 + 0.96 * pow5(1.0 - vh);
    float coat = fc * s.clearcoat * ggx(cnh, s.clearcoatAlpha) * smithVisibility(cnl, cnv, s.clearcoatAlpha);
    float under = 1.0 - s.clearcoat * fc;
    diffuse *= under;
    specular = specular * under + coat * light * cnl;
  }
#endif
  diffuseSum += diffuse;
  specularSum += specular;
}

vec3 lampLight(int i, out vec3 l) {
  vec3 toLamp = uLampPosition[i] - vWorld;
  float d = length(toLamp);
  l = toLamp / max(d, 1e-4);
  float reach = d / uLampRange[i];
  reach *= reach;
  float falloff = clamp(1.0 - reach * reach, 0.0, 1.0);
  return uLampColor[i] * falloff * falloff / max(d * d, 0.01);
}

#ifdef MOLVAR_TRANSMISSION
vec3 sampleScene(vec3 point, float roughness) {
  vec4 clip = uViewProjection * vec4(point, 1.0);
  vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
  float lod = log2(float(textureSize(uSceneColor, 0).x)) * roughness * clamp(uIor * 2.0 - 2.0, 0.0, 1.0);
  return textureLod(uSceneColor, clamp(uv, 0.0, 1.0), min(lod, uSceneMips)).rgb;
}
#endif

void main() {
  vec4 base = vec4(uBaseColor, 1.0);
#ifdef MOLVAR_COLOR_MAP
  base *= texture(uColorMap, vUv);
#endif
  float viewDistance = length(uCameraPosition - vWorld);
  float fogDepth = uFogDensity * viewDistance;
  float fog = 1.0 - exp(-fogDepth * fogDepth);
#ifdef MOLVAR_UNLIT
  fragColor = vec4(base.rgb, uOpacity < 1.0 ? uOpacity * base.a : 1.0 - fog);
#else
  vec3 geometric = normalize(vNormal);
  vec3 v = normalize(uCameraPosition - vWorld);
#ifndef MOLVAR_TRANSMISSION
  if (dot(geometric, v) < 0.0) geometric = -geometric;
#endif

  vec3 n = geometric;
  Surface s;
#if defined(MOLVAR_NORMAL_MAP) || defined(MOLVAR_ANISOTROPY)
  // Tangent frame from screen derivatives: the meshes are flat-shaded and carry no tangents.
  vec3 dp1 = dFdx(vWorld);
  vec3 dp2 = dFdy(vWorld);
  vec2 duv1 = dFdx(vUv);
  vec2 duv2 = dFdy(vUv);
  vec3 dp2perp = cross(dp2, geometric);
  vec3 dp1perp = cross(geometric, dp1);
  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
  float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
  t *= scale;
  b *= scale;

#ifdef MOLVAR_NORMAL_MAP
  vec3 mapped = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
  mapped.xy *= uNormalScale;
  n = normalize(t * mapped.x + b * mapped.y + geometric * max(mapped.z, 1e-3));
#endif
  s.t = normalize(t - n * dot(n, t) + 1e-6);
  s.b = cross(n, s.t);
#else
  s.t = vec3(0.0);
  s.b = vec3(0.0);
#endif

  float roughness = uRoughness;
#ifdef MOLVAR_ROUGH_MAP
  roughness *= texture(uRoughMap, vUv).g;
#endif
  roughness = clamp(roughness, 0.045, 1.0);
  float metalness = uMetalness;
#ifdef MOLVAR_METAL_MAP
  metalness *= texture(uMetalMap, vUv).b;
#endif
#ifdef MOLVAR_AO_MAP
  float ao = texture(uAoMap, vUv).r;
#else
  float ao = 1.0;
#endif

  s.n = n;
  s.geometricNormal = geometric;
  s.v = v;
  s.diffuse = base.rgb * (1.0 - metalness);
  float dielectric = (uIor - 1.0) / (uIor + 1.0);
  dielectric *= dielectric;
  s.f0 = mix(vec3(dielectric), base.rgb, metalness);
  s.alpha = roughness * roughness;
  s.anisotropy = uAnisotropy;
  s.clearcoat = uClearcoat;
  s.clearcoatAlpha = max(uClearcoatRoughness * uClearcoatRoughness, 0.002);

  vec3 diffuseLight = vec3(0.0);
  vec3 specularLight = vec3(0.0);
#ifdef MOLVAR_SHADOW
  vec3 keyLight = uKeyColor * shadowFactor(geometric);
#else
  vec3 keyLight = uKeyColor;
#endif
  shade(s, normalize(uKeyDirection), keyLight, diffuseLight, specularLight);
  shade(s, normalize(uBounceDirection), uBounceColor, diffuseLight, specularLight);
  for (int i = 0; i < MOLVAR_LAMPS; ++i) {
    vec3 l;
    vec3 light = lampLight(i, l);
    shade(s, l, light, diffuseLight, specularLight);
  }

  // Indirect light: hemisphere fill and the environment map.
  float nv = clamp(abs(dot(n, v)), 1e-4, 1.0);
  vec3 hemi = mix(uHemiGround, uHemiSky, 0.5 * n.y + 0.5);
  vec3 indirectDiffuse = hemi / PI;
  vec3 indirectSpecular = vec3(0.0);
  vec2 brdf = texture(uBrdfLut, vec2(nv, roughness)).rg;
  vec3 specularWeight = s.f0 * brdf.x + brdf.y;
#ifdef MOLVAR_ENVIRONMENT
  indirectDiffuse += texture(uIrradiance, n).rgb * uIblIntensity;
  vec3 reflectNormal = n;
#ifdef MOLVAR_ANISOTROPY
  // Bend the reflection towards the stretched highlight, as brushed metal shows it.
  vec3 anisotropicTangent = cross(s.b, v);
  vec3 anisotropicNormal = cross(anisotropicTangent, s.b);
  float bend = s.anisotropy * clamp(1.0 - roughness * 0.5, 0.0, 1.0);
  reflectNormal = normalize(mix(n, anisotropicNormal, bend));
#endif
  vec3 r = reflect(-v, reflectNormal);
  indirectSpecular = textureLod(uPrefiltered, r, roughness * uPrefilteredMips).rgb * uIblIntensity;
#endif
  diffuseLight += s.diffuse * indirectDiffuse * (1.0 - specularWeight) * ao;
  specularLight += indirectSpecular * specularWeight * ao;
#if defined(MOLVAR_CLEARCOAT) && defined(MOLVAR_ENVIRONMENT)
  {
    float cnv = clamp(abs(dot(geometric, v)), 1e-4, 1.0);
    float fc = 0.04 + 0.96 * pow5(1.0 - cnv);
    vec3 coat = textureLod(uPrefiltered, reflect(-v, geometric), uClearcoatRoughness * uPrefilteredMips).rgb;
    diffuseLight *= 1.0 - uClearcoat * fc;
    specularLight = specularLight * (1.0 - uClearcoat * fc) + coat * uIblIntensity * fc * uClearcoat;
  }
#endif

  vec3 color = diffuseLight + specularLight;
#ifdef MOLVAR_TRANSMISSION
  {
    vec3 ray = refract(-v, n, 1.0 / uIor) * uThickness;
    vec3 behind = sampleScene(vWorld + ray, roughness);
    vec3 transmittance = vec3(1.0);
    if (uAttenuationDistance > 0.0) {
      vec3 coefficient = -log(max(uAttenuationColor, vec3(1e-4))) / uAttenuationDistance;
      transmittance = exp(-coefficient * length(ray));
    }
    vec3 transmitted = (1.0 - specularWeight) * behind * base.rgb * transmittance;
    // Light passing through takes the place of light scattered back from inside.
    color = specularLight + mix(diffuseLight, transmitted, uTransmission);
  }
#endif

  float alpha = uOpacity < 1.0 ? uOpacity * base.a : 1.0 - fog;
  fragColor = vec4(max(color, vec3(0.0)), alpha);
#endif
}
)GLSL";

const std::string_view kDepthVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)GLSL";

// Depth is written by the fixed pipeline, so no colour output is needed. Nothing is discarded
// either: whatever is drawn here casts a solid shadow, regardless of its opacity or the alpha in
// its colour map. Surfaces meant to let light through have to be left out of the draw.
const std::string_view kDepthFragment = R"GLSL(
void main() {}
)GLSL";

}  // namespace molvar::shaders
