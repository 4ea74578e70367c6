#include "environment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "noise.h"
#include "shaping.h"

namespace molvar::assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;
constexpr int kMinRun = 4;      // shorter repeats are cheaper as literal bytes
constexpr int kMaxChunk = 127;  // one count byte: runs store 128 + length, literals their length

// A rectangular light seen from the centre, bounded in azimuth and elevation (degrees), with a soft rim.
struct Panel {
  float azimuthFrom, azimuthTo, elevationFrom, elevationTo;
  std::array<float, 3> radiance;
  float softDegrees;
  int mullionsAcross = 0, mullionsDown = 0;  // a window's glazing bars
};

float angleDelta(float a, float b) {
  float d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d < -kPi) d += 2 * kPi;
  return d;
}

// How much of the direction (azimuth, elevation) lies inside the panel, 0..1.
float panelCover(const Panel& panel, float azimuth, float elevation) {
  const float centre = 0.5f * (panel.azimuthFrom + panel.azimuthTo) * kDegree;
  const float halfWidth = 0.5f * (panel.azimuthTo - panel.azimuthFrom) * kDegree;
  const float across = std::fabs(angleDelta(azimuth, centre)) * std::cos(elevation * 0.5f);
  const float soft = panel.softDegrees * kDegree;
  const float inAzimuth = 1.0f - smoothstep(halfWidth - soft, halfWidth + soft, across);
  const float e = elevation / kDegree;
  const float inElevation =
      smoothstep(panel.elevationFrom - panel.softDegrees, panel.elevationFrom + panel.softDegrees, e) *
      (1.0f - smoothstep(panel.elevationTo - panel.softDegrees, panel.elevationTo + panel.softDegrees, e));
  float cover = inAzimuth * inElevation;
  if (cover > 0 && (panel.mullionsAcross > 0 || panel.mullionsDown > 0)) {
    const float u = (angleDelta(azimuth, centre) + halfWidth) / (2 * halfWidth);
    const float v = (e - panel.elevationFrom) / (panel.elevationTo - panel.elevationFrom);
    const float bar = 0.035f;
    const float du = std::fabs(fract(u * panel.mullionsAcross + 0.5f) - 0.5f) / panel.mullionsAcross;
    const float dv = std::fabs(fract(v * panel.mullionsDown + 0.5f) - 0.5f) / panel.mullionsDown;
    cover *= smoothstep(bar * 0.5f, bar, std::min(du, dv) * 2);
  }
  return cover;
}

std::array<float, 3> surroundings(float azimuth, float elevation, std::uint32_t seed) {
  const float s = azimuth / (2 * kPi) + 0.5f, t = 0.5f - elevation / kPi;
  const float grain = 1.0f + 0.08f * fbm(s, t, {8, 4, 4, 0.5f, seed});
  if (elevation < 0) {
    // The floor: mid grey concrete, brighter towards the middle of the room where the lights fall.
    const float depth = -elevation / (0.5f * kPi);
    const float level = (0.09f + 0.1f * std::pow(depth, 0.7f)) * grain;
    return {level * 1.02f, level, level * 0.96f};
  }
  // Walls and ceiling: dim, warm grey, darkest overhead.
  const float up = elevation / (0.5f * kPi);
  const float level = (0.11f - 0.075f * up) * grain * (1.0f + 0.25f * std::exp(-elevation * elevation * 60));
  return {level * 1.05f, level, level * 0.92f};
}

void putRun(Bytes& out, int length, std::uint8_t value) {
  out.push_back(static_cast<std::uint8_t>(128 + length));
  out.push_back(value);
}

// One channel of one scanline in the run-length form of the format.
void encodeChannel(Bytes& out, const std::vector<std::uint8_t>& channel) {
  const int n = static_cast<int>(channel.size());
  int i = 0;
  while (i < n) {
    int run = 1;
    while (i + run < n && run < kMaxChunk && channel[i + run] == channel[i]) ++run;
    if (run >= kMinRun) {
      putRun(out, run, channel[i]);
      i += run;
      continue;
    }
    // Literal bytes up to the next run worth encoding.
    int literal = 0;
    while (i + literal < n && literal < kMaxChunk - 1) {
      int ahead = 1;
      while (i + literal + ahead < n && ahead < kMinRun &&
             channel[i + literal + ahead] == channel[i + literal])
        ++ahead;
      if (ahead >= kMinRun) break;
      ++literal;
    }
    out.push_back(static_cast<std::uint8_t>(literal));
    out.insert(out.end(), channel.begin() + i, channel.begin() + i + literal);
    i += literal;
  }
}

std::array<std::uint8_t, 4> toRgbe(float r, float g, float b) {
  const float largest = std::max({r, g, b});
  if (largest < 1e-32f) return {0, 0, 0, 0};
  int exponent = 0;
  const float mantissa = std::frexp(largest, &exponent);
  const float scale = mantissa * 256.0f / largest;
  auto channel = [&](float v) { return static_cast<std::uint8_t>(std::clamp(v * scale, 0.0f, 255.0f)); };
  return {channel(r), channel(g), channel(b), static_cast<std::uint8_t>(exponent + 128)};
}

}  // namespace

RadianceImage studioEnvironment(int width, int height) {
  const std::uint32_t seed = seedFromText("studio");
  // The key window is the brightest thing in the room; two soft boxes and a ceiling strip fill in,
  // and a weak back panel gives rims. Radiance in linear units, the walls about 0.05 to 0.15.
  const Panel panels[] = {
      {-62, -18, 8, 52, {38.0f, 36.5f, 33.0f}, 0.7f, 3, 2},  // key window
      {38, 74, 14, 46, {11.0f, 10.8f, 10.2f}, 2.5f},         // large soft box, front right
      {150, 196, 24, 50, {4.2f, 4.4f, 4.8f}, 3.0f},          // back soft box, slightly cool
      {-30, 40, 72, 84, {7.5f, 7.4f, 7.0f}, 1.5f},           // overhead strip
  };
  RadianceImage image{width, height, std::vector<float>(static_cast<std::size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    const float elevation = 0.5f * kPi - kPi * (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    for (int x = 0; x < width; ++x) {
      const float azimuth = 2 * kPi * (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - kPi;
      auto colour = surroundings(azimuth, elevation, seed);
      for (const Panel& panel : panels) {
        const float cover = panelCover(panel, azimuth, elevation);
        for (int c = 0; c < 3; ++c) colour[c] = mix(colour[c], panel.radiance[c], cover);
      }
      // The floor picks up a soft pool of light below the key window.
      if (elevation < 0) {
        const float pool = std::exp(-std::pow(angleDelta(azimuth, -40 * kDegree) / 0.6f, 2.0f)) *
                           std::exp(-std::pow((elevation + 0.35f) / 0.25f, 2.0f));
        for (int c = 0; c < 3; ++c) colour[c] += 0.22f * pool;
      }
      float* texel = &image.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      texel[0] = colour[0];
      texel[1] = colour[1];
      texel[2] = colour[2];
    }
  }
  return image;
}

Bytes encodeRadiance(const RadianceImage& image) {
  const std::string header = "#?RADIANCE\n# Molvar studio environment\nFORMAT=32-bit_rle_rgbe\n\n-Y " +
                             std::to_string(image.height) + " +X " + std::to_string(image.width) + "\n";
  Bytes out(header.begin(), header.end());
  std::array<std::vector<std::uint8_t>, 4> channels;
  for (auto& channel : channels) channel.resize(static_cast<std::size_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const float* texel = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
      const auto rgbe = toRgbe(texel[0], texel[1], texel[2]);
      for (int c = 0; c < 4; ++c) channels[c][static_cast<std::size_t>(x)] = rgbe[c];
    }
    out.insert(out.end(), {2, 2, static_cast<std::uint8_t>(image.width >> 8),
                           static_cast<std::uint8_t>(image.width & 0xFF)});
    for (const auto& channel : channels) encodeChannel(out, channel);
  }
  return out;
}

std::vector<AssetFile> generateEnvironment() {
  return {
      {"environments/studio.hdr", encodeRadiance(studioEnvironment(kEnvironmentWidth, kEnvironmentHeight))}};
}

}  // namespace molvar::assetgen
