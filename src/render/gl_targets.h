// Framebuffers the renderer, the stage and the offscreen drivers draw into. Each set-up binds the
// framebuffer it makes to GL_FRAMEBUFFER and leaves it bound, so a caller may attach more or draw at once.
#pragma once

#include <epoxy/gl.h>

#include "render/gl_objects.h"

namespace molvar {

struct TargetSize {
  int width = 0;
  int height = 0;
};

namespace gl {

// A framebuffer over renderbuffers of its own. `depth` is empty when none was asked for.
struct RenderbufferTarget {
  Framebuffer framebuffer;
  Renderbuffer color;
  Renderbuffer depth;
};

// Storage of `format` for `size`; multisampled when `samples` is above 0.
Renderbuffer makeStorage(GLenum format, TargetSize size, int samples = 0);

// A colour renderbuffer and, unless `depthFormat` is GL_NONE, a depth one (with stencil when the
// format carries it), multisampled when `samples` is above 0.
RenderbufferTarget makeRenderbufferTarget(TargetSize size, GLenum colorFormat = GL_RGBA8,
                                          GLenum depthFormat = GL_NONE, int samples = 0);

// A framebuffer over level 0 of a 2D texture at `attachment`. A depth-only target draws and reads no
// colour, which a framebuffer without a colour attachment needs to be complete.
Framebuffer makeTextureTarget(GLuint texture, GLenum attachment = GL_COLOR_ATTACHMENT0);

// A depth renderbuffer of `size` attached to an existing framebuffer, which stays bound.
Renderbuffer attachDepth(GLuint framebuffer, TargetSize size, GLenum format = GL_DEPTH_COMPONENT24);

// Reads `size` RGBA bytes from `framebuffer`, bottom row first, and gives the default framebuffer back.
void readRgba(GLuint framebuffer, TargetSize size, void* pixels);

}  // namespace gl
}  // namespace molvar
