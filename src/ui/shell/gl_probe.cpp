/*
 * Builds the surface format the viewport asks for, then tries it out on a throwaway offscreen
 * context, so the answer rests on what the driver delivers.
 */
#include "ui/shell/gl_probe.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace molvar::shell {

QSurfaceFormat stageSurfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  return format;
}

bool openGl33Available() {
  const QSurfaceFormat wanted = stageSurfaceFormat();
  QOffscreenSurface surface;
  surface.setFormat(wanted);
  surface.create();
  if (!surface.isValid()) return false;
  QOpenGLContext context;
  context.setFormat(wanted);
  if (!context.create()) return false;
  // A driver may hand back an older or compatibility context in place of the one asked for.
  const QSurfaceFormat got = context.format();
  // Major is compared before minor, so 4.1 passes and 3.2 does not.
  const bool recentEnough = got.version() >= qMakePair(3, 3);
  const bool core = got.profile() == QSurfaceFormat::CoreProfile;
  if (!recentEnough || !core || !context.makeCurrent(&surface)) return false;
  // The context is released while the surface it is current on still exists; both are destroyed on
  // return.
  context.doneCurrent();
  return true;
}

}  // namespace molvar::shell
