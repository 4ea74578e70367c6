/*
 * Makes the process's one QApplication on a private virtual display at first use and takes both
 * down after the last test. The teardown hangs on a global test environment that registers itself
 * during static initialisation, before the tests run.
 */
#include "support/window_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "main/app_identity.h"

namespace molvar::testing {

namespace {

std::unique_ptr<PrivateDisplay> display;
QApplication* application = nullptr;

// The application goes before its display, or Qt would find its X connection broken.
class WindowTestEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    delete application;
    application = nullptr;
    display.reset();
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WindowTestEnvironment);

}  // namespace

QApplication* windowTestApplication() {
  if (application) return application;
  if (!display) {
    std::string reason;
    // A failed start is not remembered: `display` stays empty, and the next call tries again.
    display = PrivateDisplay::start("1920x1080x24", reason);
    if (!display) {
      ADD_FAILURE() << "no private display: " << reason;
      return nullptr;
    }
  }
  // Qt reads these while the QApplication is being constructed, so they must be set before it.
  setenv("DISPLAY", display->name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  applyApplicationIdentity();
  static int argc = 1;
  static char name[] = "molvar_main_window_tests";
  static char* argv[] = {name, nullptr};
  application = new QApplication(argc, argv);
  return application;
}

PrivateDisplay* windowTestDisplay() { return display.get(); }

}  // namespace molvar::testing
