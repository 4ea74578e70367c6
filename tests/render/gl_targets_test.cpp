// The framebuffer set-ups every drawer shares: each makes a complete target of the asked size, and a
// frame cleared into it reads back as that colour.
#include "render/gl_targets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gl_test_support.h"

namespace molvar {
namespace {

// Each target is checked through GL's own queries, so the test sees the storage that was really
// allocated and not the numbers that were passed in.
TEST(GlTargetsTest, RenderbufferTargetsAreCompleteForEveryFormatTheDrawersUse) {
  MOLVAR_REQUIRE_GL();
  struct Case {
    const char* name;
    GLenum color;
    GLenum depth;
    int samples;
    GLint depthBits;
    GLint stencilBits;
  };
  const Case cases[] = {
      {"colour only (captures, pictures)", GL_RGBA8, GL_NONE, 0, 0, 0},
      {"colour and depth (display)", GL_RGBA8, GL_DEPTH_COMPONENT24, 0, 24, 0},
      {"depth with stencil (the play driver)", GL_RGBA8, GL_DEPTH24_STENCIL8, 0, 24, 8},
      {"multisampled float (the scene)", GL_RGBA16F, GL_DEPTH_COMPONENT24, 4, 24, 0},
  };
  const TargetSize size{37, 21};  // odd sides: nothing may assume a power of two
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gl::RenderbufferTarget target = gl::makeRenderbufferTarget(size, c.color, c.depth, c.samples);
    ASSERT_TRUE(target.framebuffer);
    EXPECT_EQ(static_cast<bool>(target.depth), c.depth != GL_NONE);
    GLint bound = 0;
    // Making a target leaves its framebuffer bound, and the completeness check below relies on
    // that because it asks about the bound one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), target.framebuffer.get());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint width = 0, height = 0, samples = -1, depthBits = 0, stencilBits = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, target.color.get());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height);
    // GL may give more samples than were asked for, so the count is checked only for being zero or
    // not; the depth and stencil bits below are lower bounds for the same reason.
    EXPECT_EQ(samples > 0, c.samples > 0);
    if (target.depth) {
      glBindRenderbuffer(GL_RENDERBUFFER, target.depth.get());
      glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &depthBits);
      glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_STENCIL_SIZE, &stencilBits);
      EXPECT_GE(depthBits, c.depthBits);
      EXPECT_GE(stencilBits, c.stencilBits);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // The context is shared with the other tests, so the default framebuffer is put back for
  // whichever comes next.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST(GlTargetsTest, TextureTargetsCoverColourAndDepthOnly) {
  MOLVAR_REQUIRE_GL();
  const TargetSize size{16, 8};
  gl::Texture color = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, color.get());
  // A null pointer allocates the storage without uploading pixels. The texture needs a size and
  // format before it is attached, or the framebuffer would be incomplete.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const gl::Framebuffer colorTarget = gl::makeTextureTarget(color.get());
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  // Depth is added to a framebuffer that is already complete, and it has the same size as the
  // colour texture. The status is asked again because a new attachment can undo completeness.
  const gl::Renderbuffer depth = gl::attachDepth(colorTarget.get(), size);
  EXPECT_TRUE(depth);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

  // Without GL_NONE as draw and read buffer, a depth-only framebuffer is incomplete.
  gl::Texture shadow = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, shadow.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.width, size.height, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  const gl::Framebuffer depthTarget = gl::makeTextureTarget(shadow.get(), GL_DEPTH_ATTACHMENT);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST(GlTargetsTest, ReadBackGivesTheClearedColourAndTheDefaultFramebufferBack) {
  MOLVAR_REQUIRE_GL();
  const TargetSize size{5, 3};  // rows of 20 bytes: the pack alignment of 4 adds no padding
  const gl::RenderbufferTarget target = gl::makeRenderbufferTarget(size);
  glViewport(0, 0, size.width, size.height);
  // Full red and blue with no green: 0 and 1 become exactly 0 and 255 in eight bits, so the pixels
  // can be compared without a tolerance.
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  std::vector<std::uint8_t> pixels(static_cast<size_t>(size.width * size.height * 4));
  // The clear went into the target because creating it left it bound. Reading names the
  // framebuffer explicitly and fills 5 * 3 * 4 = 60 bytes, the size reserved above.
  gl::readRgba(target.framebuffer.get(), size, pixels.data());
  for (size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ(pixels[i], 255);
    ASSERT_EQ(pixels[i + 1], 0);
    ASSERT_EQ(pixels[i + 2], 255);
    ASSERT_EQ(pixels[i + 3], 255);
  }
  // Starting at -1 shows that the query wrote a value: 0 can then only mean that reading back has
  // bound the default framebuffer again.
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
}

}  // namespace
}  // namespace molvar
