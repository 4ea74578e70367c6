/*
 * Renders lighting tables on the GPU from an equirectangular image, and can synthesise such an
 * image on the CPU. build() first draws the image into a temporary cube map with a full mip chain,
 * then fills the member textures through one shared framebuffer, with a small program for each
 * step. The temporary cube, source texture, framebuffer and programs are locals, released on
 * return, while the member textures stay. reserve() creates the same member textures without
 * contents, and ready() turns true only once build() has run to its end.
 */
#include "render/environment_lighting.h"

#include <array>
#include <cmath>
#include <numbers>

#include "render/shaders.h"

namespace molvar {
namespace {

// Allocates all six faces of each level without contents and leaves the new cube bound on the
// active texture unit, replacing any cube bound there before.
gl::Texture makeCube(int size, int mips) {
  gl::Texture cube = gl::makeTexture();
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube.get());
  for (int level = 0; level < mips; ++level) {
    const int side = std::max(1, size >> level);
    for (GLenum face = 0; face < 6; ++face) {
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, GL_RGBA16F, side, side, 0, GL_RGBA,
                   GL_HALF_FLOAT, nullptr);
    }
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, mips > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The cap makes a short chain complete. A 64-texel cube with 5 levels stops at 4 texels a side;
  // without the cap GL would expect levels down to 1 and treat the texture as incomplete.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mips - 1);
  for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
  }
  return cube;
}

gl::Texture makeBrdfTable() {
  gl::Texture table = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, table.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, EnvironmentLighting::kBrdfLutSize,
               EnvironmentLighting::kBrdfLutSize, 0, GL_RG, GL_HALF_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return table;
}

// Draws `program` into every face of `cube` at `level`; the program reads its face from uFace.
void renderFaces(ShaderProgram& program, GLuint framebuffer, GLuint cube, int level, int side) {
  // The caller must have made `program` current and bound a vertex array. `side` has to be the
  // size of `level` itself, since the viewport decides how much of the face is covered: level 2 of
  // a 64-texel cube needs 16.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, side, side);
  for (int face = 0; face < 6; ++face) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), cube, level);
    program.set("uFace", face);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
}

}  // namespace

std::string EnvironmentLighting::build(const HdrImage& image) {
  if (image.width <= 0 || image.height <= 0) return "environment map is empty";
  ShaderProgram toCube;
  ShaderProgram irradiance;
  ShaderProgram prefilter;
  ShaderProgram brdf;
  // All programs are compiled before any texture or GL drawing state is touched, so a shader error
  // returns with the existing tables intact.
  for (const auto& [program, sources] : std::array<std::pair<ShaderProgram*, ShaderProgram::Sources>, 4>{{
           {&toCube, {"equirect to cube", shaders::kCubeFaceVertex, shaders::kEquirectToCubeFragment, {}}},
           {&irradiance, {"irradiance", shaders::kCubeFaceVertex, shaders::kIrradianceFragment, {}}},
           {&prefilter, {"prefilter", shaders::kCubeFaceVertex, shaders::kPrefilterFragment, {}}},
           {&brdf, {"brdf table", shaders::kFullscreenVertex, shaders::kBrdfLutFragment, {}}},
       }}) {
    if (std::string error = program->build(sources); !error.empty()) return error;
  }

  GLint previousViewport[4];
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  // The core profile refuses to draw without a vertex array bound. This one enables no attributes,
  // so the three vertices of each draw have no buffer behind them.
  const gl::VertexArray empty = gl::makeVertexArray();
  glBindVertexArray(empty.get());
  const gl::Framebuffer framebuffer = gl::makeFramebuffer();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);

  gl::Texture equirect = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, equirect.get());
  // RGB float rows are 12 bytes a pixel, always a multiple of 4, so rows are read without padding.
  // `pixels` must hold width * height * 3 floats.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, image.width, image.height, 0, GL_RGB, GL_FLOAT,
               image.pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Longitude wraps around, so filtering across the left and right edges must blend them; latitude
  // ends at the poles and is clamped.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // log2(128) is 7, plus one for the base level: 8 levels, from 128 texels down to 1.
  const int environmentMips = static_cast<int>(std::log2(kEnvironmentSize)) + 1;
  gl::Texture environment = makeCube(kEnvironmentSize, environmentMips);
  toCube.use();
  toCube.set("uEquirect", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, equirect.get());
  renderFaces(toCube, framebuffer.get(), environment.get(), 0, kEnvironmentSize);
  glBindTexture(GL_TEXTURE_CUBE_MAP, environment.get());
  // Levels 1 and up are derived from level 0, so this has to follow the draw that fills the six
  // faces.
  glGenerateMipmap(GL_TEXTURE_CUBE_MAP);

  irradiance_ = makeCube(kIrradianceSize, 1);
  irradiance.use();
  irradiance.set("uEnvironment", 0);
  irradiance.set("uSourceLod", 3.0f);  // 16 texels a side: the integral is smooth anyway
  renderFaces(irradiance, framebuffer.get(), irradiance_.get(), 0, kIrradianceSize);

  prefiltered_ = makeCube(kPrefilteredSize, kPrefilteredMips);
  prefilter.use();
  prefilter.set("uEnvironment", 0);
  prefilter.set("uSourceSize", static_cast<float>(kEnvironmentSize));
  // makeCube() has just bound prefiltered_ to this target, so the environment is bound again;
  // otherwise the pass would sample the cube it is writing.
  glBindTexture(GL_TEXTURE_CUBE_MAP, environment.get());
  for (int level = 0; level < kPrefilteredMips; ++level) {
    // The cast keeps the division in floating point; integers would give 0 for every level but the
    // last. Levels 0 to 4 are 64, 32, 16, 8 and 4 texels a side.
    prefilter.set("uRoughness", static_cast<float>(level) / (kPrefilteredMips - 1));
    renderFaces(prefilter, framebuffer.get(), prefiltered_.get(), level,
                std::max(1, kPrefilteredSize >> level));
  }

  brdfLut_ = makeBrdfTable();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, brdfLut_.get(), 0);
  glViewport(0, 0, kBrdfLutSize, kBrdfLutSize);
  brdf.use();
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  // The passes above set viewports to match their tables, so the caller's is put back. Depth test,
  // blending and culling stay disabled.
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
  built_ = true;
  return {};
}

void EnvironmentLighting::reserve() {
  // Assigning a new texture deletes the old one, so names obtained earlier from the getters become
  // stale.
  irradiance_ = makeCube(kIrradianceSize, 1);
  prefiltered_ = makeCube(kPrefilteredSize, kPrefilteredMips);
  brdfLut_ = makeBrdfTable();
  built_ = false;
}

HdrImage proceduralStudio(int width, int height) {
  HdrImage image{width, height, std::vector<float>(static_cast<std::size_t>(width) * height * 3)};
  struct Panel {
    double azimuth;    // radians
    double elevation;  // radians
    double halfWidth;
    double halfHeight;
    float radiance;
  };
  // A large overhead softbox, a key panel in front and a cooler strip behind.
  constexpr std::array<Panel, 3> kPanels{
      {{0, 1.2, 1.4, 0.25, 9}, {0.8, 0.45, 0.35, 0.2, 6}, {3.6, 0.35, 0.5, 0.08, 4}}};
  for (int y = 0; y < height; ++y) {
    // Sampling at pixel centres, with row 0 at the top: a height of 2 gives elevations of +45 and
    // -45 degrees. Azimuth runs from -pi to pi across the width.
    const double elevation = std::numbers::pi * (0.5 - (y + 0.5) / height);
    for (int x = 0; x < width; ++x) {
      const double azimuth = 2 * std::numbers::pi * ((x + 0.5) / width - 0.5);
      float* p = image.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
      const double up = std::sin(elevation);
      // A grey studio: brighter walls towards the ceiling, a dim warm floor.
      const float wall = static_cast<float>(up > 0 ? 0.35 + 0.25 * up : 0.12 + 0.1 * (1 + up));
      p[0] = wall * 1.02f;
      p[1] = wall;
      p[2] = wall * 0.96f;
      for (const Panel& panel : kPanels) {
        // Wraps the difference into [-pi, pi], so a panel can lie across the image's seam. For the
        // panel at 3.6, a pixel at -2.6 differs by -6.2, which wraps to about 0.08 and falls
        // inside.
        double da = std::remainder(azimuth - panel.azimuth, 2 * std::numbers::pi);
        if (std::abs(da) < panel.halfWidth && std::abs(elevation - panel.elevation) < panel.halfHeight) {
          p[0] = p[1] = p[2] = panel.radiance;
        }
      }
    }
  }
  return image;
}

}  // namespace molvar
