#include "gl_test_support.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace molvar::test {

void ensureApplication() {
  if (QGuiApplication::instance()) return;
  // Without any display Qt's default platform would abort; the offscreen one still draws images, and
  // the GL cases then skip unless it can make a context.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  static int argc = 1;
  static char name[] = "molvar_render_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

OffscreenContext* glContext(std::string& why) {
  ensureApplication();
  static std::string reason;
  static std::unique_ptr<OffscreenContext> context = OffscreenContext::create(reason);
  why = reason;
  if (context) context->makeCurrent();
  return context.get();
}

std::string assetsFolder() { return std::string(MOLVAR_SOURCE_DIR) + "/assets"; }

}  // namespace molvar::test
