#include "render/offscreen_context.h"

#include <epoxy/gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace molvar {
namespace {

constexpr int kMajor = 3;
constexpr int kMinor = 3;

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string& error) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setVersion(kMajor, kMinor);
  std::unique_ptr<OffscreenContext> made(new OffscreenContext);
  made->context_ = std::make_unique<QOpenGLContext>();
  made->context_->setFormat(format);
  if (!made->context_->create()) {
    error = "no OpenGL 3.3 core context could be created";
    return nullptr;
  }
  const QSurfaceFormat got = made->context_->format();
  if (got.majorVersion() * 10 + got.minorVersion() < kMajor * 10 + kMinor) {
    error = "the OpenGL context offers only version " + std::to_string(got.majorVersion()) + "." +
            std::to_string(got.minorVersion()) + "; 3.3 is needed";
    return nullptr;
  }
  made->surface_ = std::make_unique<QOffscreenSurface>();
  made->surface_->setFormat(got);
  made->surface_->create();
  if (!made->surface_->isValid() || !made->context_->makeCurrent(made->surface_.get())) {
    error = "the OpenGL context could not be made current on an offscreen surface";
    return nullptr;
  }
  return made;
}

OffscreenContext::~OffscreenContext() {
  if (context_ && surface_) context_->doneCurrent();
}

void OffscreenContext::makeCurrent() { context_->makeCurrent(surface_.get()); }

std::string OffscreenContext::description() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

}  // namespace molvar
