/*
 * Creates framebuffers over renderbuffers or a texture, adds depth to existing ones, and reads
 * pixels back. The makers return owning handles that the caller must keep, because dropping one
 * deletes its GL object. makeStorage() supplies the renderbuffers for both the complete targets
 * and attachDepth().
 */
#include "render/gl_targets.h"

namespace molvar::gl {

namespace {

// Packed depth-stencil formats go to the combined attachment point, so that the stencil part is
// attached too; any other format is taken as depth only.
GLenum depthAttachmentOf(GLenum format) {
  return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                         : GL_DEPTH_ATTACHMENT;
}

}  // namespace

Renderbuffer makeStorage(GLenum format, TargetSize size, int samples) {
  Renderbuffer buffer = makeRenderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, buffer.get());
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.width, size.height);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, format, size.width, size.height);
  }
  return buffer;
}

RenderbufferTarget makeRenderbufferTarget(TargetSize size, GLenum colorFormat, GLenum depthFormat,
                                          int samples) {
  RenderbufferTarget made;
  made.color = makeStorage(colorFormat, size, samples);
  // Depth gets the same sample count as colour, since a framebuffer with mixed counts is
  // incomplete.
  if (depthFormat != GL_NONE) made.depth = makeStorage(depthFormat, size, samples);
  made.framebuffer = makeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, made.framebuffer.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, made.color.get());
  if (made.depth) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachmentOf(depthFormat), GL_RENDERBUFFER,
                              made.depth.get());
  }
  return made;
}

Framebuffer makeTextureTarget(GLuint texture, GLenum attachment) {
  Framebuffer framebuffer = makeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
  if (attachment == GL_DEPTH_ATTACHMENT) {
    // These settings belong to the bound framebuffer object, so they need setting only once.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  return framebuffer;
}

Renderbuffer attachDepth(GLuint framebuffer, TargetSize size, GLenum format) {
  // The storage is single-sampled, so the framebuffer's other attachments must be too.
  Renderbuffer depth = makeStorage(format, size);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachmentOf(format), GL_RENDERBUFFER, depth.get());
  return depth;
}

void readRgba(GLuint framebuffer, TargetSize size, void* pixels) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // RGBA bytes make every row a multiple of 4, so no padding is added: 3 by 2 pixels fill 24
  // bytes. The source must be single-sampled, as glReadPixels rejects multisampled framebuffers.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace molvar::gl
