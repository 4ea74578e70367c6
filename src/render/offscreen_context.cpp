/*
 * Creates an OpenGL 3.3 core context that needs no window. create first tries Qt with an offscreen
 * surface and, if that fails, EGL on Mesa's surfaceless platform; the caller gets null and both
 * messages only when both fail. The finished object holds either the Qt pair or the egl_ member,
 * and makeCurrent chooses by looking at egl_. Both routes leave the new context current.
 */
#include "render/offscreen_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <cstring>

namespace molvar {
namespace {

constexpr int kMajor = 3;
constexpr int kMinor = 3;

}  // namespace

// Cleans up after a partly finished setup as well: whatever is still unset is skipped. The context
// is released before it is destroyed, and the display is terminated last because the other calls
// need it.
struct OffscreenContext::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  ~Egl() {
    if (display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
  }
};

OffscreenContext::OffscreenContext() = default;

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string& error) {
  std::unique_ptr<OffscreenContext> made(new OffscreenContext);
  std::string qtError;
  if (createQt(*made, qtError)) return made;
  // Starts again with a fresh object, which discards whatever the Qt attempt had already made.
  made = std::unique_ptr<OffscreenContext>(new OffscreenContext);
  std::string eglError;
  if (createSurfaceless(*made, eglError)) return made;
  error = qtError + "; " + eglError;
  return nullptr;
}

bool OffscreenContext::createQt(OffscreenContext& made, std::string& error) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setVersion(kMajor, kMinor);
  made.context_ = std::make_unique<QOpenGLContext>();
  made.context_->setFormat(format);
  if (!made.context_->create()) {
    error = "no OpenGL 3.3 core context could be created";
    return false;
  }
  const QSurfaceFormat got = made.context_->format();
  // A driver may give another version than the one requested. Joining the digits makes it one
  // comparison: 4.1 becomes 41 and passes against 33, while 3.2 becomes 32 and fails.
  if (got.majorVersion() * 10 + got.minorVersion() < kMajor * 10 + kMinor) {
    error = "the OpenGL context offers only version " + std::to_string(got.majorVersion()) + "." +
            std::to_string(got.minorVersion()) + "; 3.3 is needed";
    return false;
  }
  made.surface_ = std::make_unique<QOffscreenSurface>();
  // Uses the format the context really got, not the requested one, so that surface and context
  // match.
  made.surface_->setFormat(got);
  made.surface_->create();
  if (!made.surface_->isValid() || !made.context_->makeCurrent(made.surface_.get())) {
    error = "the OpenGL context could not be made current on an offscreen surface";
    return false;
  }
  return true;
}

bool OffscreenContext::createSurfaceless(OffscreenContext& made, std::string& error) {
  // Asking without a display returns the client extensions, or null where EGL does not support
  // that query, hence the null check.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    error = "no surfaceless EGL platform either";
    return false;
  }
  made.egl_ = std::make_unique<Egl>();
  Egl& egl = *made.egl_;
  egl.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (egl.display == EGL_NO_DISPLAY || !eglInitialize(egl.display, nullptr, nullptr)) {
    // Marks the display as unusable, so that the destructor does not terminate one that was never
    // initialised.
    egl.display = EGL_NO_DISPLAY;
    error = "the surfaceless EGL display did not initialise";
    return false;
  }
  // Window surfaces are the default kind, and a surfaceless display has none.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // EGL starts out bound to OpenGL ES, so desktop OpenGL has to be bound before the context is
  // created. A successful eglChooseConfig may still find no configuration, which is why the count
  // is checked.
  if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(egl.display, configAttributes, &config, 1, &count) ||
      count < 1) {
    error = "surfaceless EGL offers no desktop OpenGL configuration";
    return false;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      kMajor,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      kMinor,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, contextAttributes);
  if (egl.context == EGL_NO_CONTEXT ||
      !eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context)) {
    error = "surfaceless EGL made no current OpenGL 3.3 core context";
    return false;
  }
  return true;
}

OffscreenContext::~OffscreenContext() {
  // Applies to the Qt route alone, while surface and context still exist; Egl releases its own
  // context.
  if (context_ && surface_) context_->doneCurrent();
}

void OffscreenContext::makeCurrent() {
  if (egl_) {
    eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context);
  } else {
    context_->makeCurrent(surface_.get());
  }
}

std::string OffscreenContext::description() const {
  // glGetString returns null without a current context, and the text then shows question marks.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

}  // namespace molvar
