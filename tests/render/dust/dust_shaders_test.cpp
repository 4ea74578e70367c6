/*
 * Checks the dust drawer's shader sources and constant data without a GL context. The GLSL stages
 * are written behind a version line into a temporary folder and handed to an external validator,
 * whose exit status and output come back in a LinkResult. That case is skipped unless an
 * environment variable names the validator. The other cases run in process: they compare the light
 * tint with a separately written transfer curve, and recompute the chip mesh's edges, winding and
 * normals from its vertices.
 */
#include "render/dust/dust_shaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <unistd.h>

#include "render/dust/dust_fixtures.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPreamble = "#version 330 core\n";

struct LinkResult {
  int status = -1;
  std::string log;
};

// Compiles and links the two stages as desktop GLSL 3.30 with the reference front end.
LinkResult linkWithGlslang(const char* validator, std::string_view name, std::string_view vertex,
                           std::string_view fragment) {
  std::ostringstream folder;
  // The process id keeps test processes running side by side out of each other's folder, which is
  // removed whole at the end.
  folder << "molvar-dust-" << ::getpid();
  const fs::path dir = fs::temp_directory_path() / folder.str();
  fs::create_directories(dir);
  const fs::path vert = dir / (std::string(name) + ".vert");
  const fs::path frag = dir / (std::string(name) + ".frag");
  const fs::path log = dir / (std::string(name) + ".log");
  // Each stream is a temporary that closes at the end of its statement, so both sources are
  // flushed to disk before the validator reads them.
  std::ofstream(vert) << kPreamble << vertex;
  std::ofstream(frag) << kPreamble << fragment;
  std::ostringstream command;
  command << "'" << validator << "' -l '" << vert.string() << "' '" << frag.string() << "' > '"
          << log.string() << "' 2>&1";
  LinkResult result;
  result.status = std::system(command.str().c_str());
  std::ostringstream text;
  text << std::ifstream(log).rdbuf();
  result.log = text.str();
  fs::remove_all(dir);
  return result;
}

TEST(DustShaders, CompileAndLinkAsGlsl330Core) {
  const char* validator = std::getenv("MOLVAR_GLSLANG_VALIDATOR");
  if (validator == nullptr || *validator == '\0') GTEST_SKIP() << "glslangValidator is not installed";
  struct Case {
    const char* name;
    std::string_view vertex;
    std::string_view fragment;
  };
  const Case cases[] = {
      {"dust", shaders::kDustVertex, shaders::kDustFragment},
      {"chips", shaders::kChipVertex, shaders::kChipFragment},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LinkResult result = linkWithGlslang(validator, c.name, c.vertex, c.fragment);
    EXPECT_EQ(result.status, 0) << result.log;
  }
}

TEST(DustShaders, SourcesLeaveTheVersionLineToTheRenderer) {
  for (const std::string_view source :
       {shaders::kDustVertex, shaders::kDustFragment, shaders::kChipVertex, shaders::kChipFragment}) {
    EXPECT_EQ(source.find("#version"), std::string_view::npos);
  }
}

TEST(DustShaders, LightTintIsReadAsLinearLight) {
  const LinearColor expected = testing::expectedLinear(kDustLightTintHex);
  const LinearColor tint = dustLightTint();
  EXPECT_NEAR(tint.r, expected.r, 1e-12);
  EXPECT_NEAR(tint.g, expected.g, 1e-12);
  EXPECT_NEAR(tint.b, expected.b, 1e-12);
  // 231 / 255 is about 0.906, which puts the bound at 0.806; the transfer curve takes 231 to about
  // 0.799, so a tint left in sRGB fails here.
  EXPECT_LT(tint.b, 231.0 / 255 - 0.1);  // not the sRGB value
}

TEST(ChipTetrahedron, IsRegularWithCircumradiusOneAndOutwardFaces) {
  // The mesh is unindexed: six floats per vertex, position then normal, and three vertices per
  // face. Face 2 therefore starts at vertex 6, float 36.
  const auto& mesh = chipTetrahedron();
  auto position = [&](std::size_t v) { return glm::vec3(mesh[v * 6], mesh[v * 6 + 1], mesh[v * 6 + 2]); };
  auto normal = [&](std::size_t v) { return glm::vec3(mesh[v * 6 + 3], mesh[v * 6 + 4], mesh[v * 6 + 5]); };
  const float edge = std::sqrt(8.0f / 3.0f);  // of a regular tetrahedron with circumradius 1
  for (std::size_t face = 0; face < 4; ++face) {
    SCOPED_TRACE(face);
    const glm::vec3 a = position(face * 3);
    const glm::vec3 b = position(face * 3 + 1);
    const glm::vec3 c = position(face * 3 + 2);
    for (const glm::vec3& p : {a, b, c}) EXPECT_NEAR(glm::length(p), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(a, b), edge, 1e-5f);
    EXPECT_NEAR(glm::distance(b, c), edge, 1e-5f);
    EXPECT_NEAR(glm::distance(c, a), edge, 1e-5f);
    // The cross product points out of the face only for counter-clockwise corners, so its sign
    // against the face centre, seen from the origin, tests the winding.
    const glm::vec3 wound = glm::normalize(glm::cross(b - a, c - a));
    const glm::vec3 centre = (a + b + c) / 3.0f;
    EXPECT_GT(glm::dot(wound, centre), 0) << "counter-clockwise seen from outside";
    for (std::size_t v = 0; v < 3; ++v) {
      EXPECT_NEAR(glm::dot(normal(face * 3 + v), wound), 1.0f, 1e-5f);
    }
  }
}

}  // namespace
}  // namespace molvar
