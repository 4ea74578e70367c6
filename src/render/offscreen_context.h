// A GL 3.3 core context for tools and tests that draw without a window: Qt's offscreen surface where the
// platform offers one (an X display, Xvfb included), else Mesa's surfaceless EGL, which needs no display
// at all. The renderer draws into framebuffers of its own, so no window surface is ever needed.
#pragma once

#include <memory>
#include <string>

class QOffscreenSurface;
class QOpenGLContext;

namespace molvar {

class OffscreenContext {
 public:
  // Needs a QGuiApplication. Returns nothing and sets `error` when no 3.3 core context can be made current
  // either way.
  static std::unique_ptr<OffscreenContext> create(std::string& error);
  ~OffscreenContext();

  void makeCurrent();
  std::string description() const;  // renderer and version strings

 private:
  struct Egl;

  OffscreenContext();
  static bool createQt(OffscreenContext& made, std::string& error);
  static bool createSurfaceless(OffscreenContext& made, std::string& error);

  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<Egl> egl_;
};

}  // namespace molvar
