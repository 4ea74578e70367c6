// A GL 3.3 core context on an offscreen surface, for tools and tests that draw without a window.
#pragma once

#include <memory>
#include <string>

class QOffscreenSurface;
class QOpenGLContext;

namespace molvar {

class OffscreenContext {
 public:
  // Needs a QGuiApplication. Returns nothing and sets `error` when no 3.3 core context can be made current.
  static std::unique_ptr<OffscreenContext> create(std::string& error);
  ~OffscreenContext();

  void makeCurrent();
  std::string description() const;  // renderer and version strings

 private:
  OffscreenContext() = default;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
};

}  // namespace molvar
