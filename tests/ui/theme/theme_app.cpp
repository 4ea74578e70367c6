/*
 * Makes the program's one QApplication and themes it on the first call; argc and argv are static
 * because QApplication keeps using them.
 */
#include "theme_app.h"

#include <QApplication>

namespace molvar::testing {

const theme::ThemeStart& themedApplication() {
  static int argc = 1;
  static char name[] = "molvar_theme_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  static const theme::ThemeStart start = theme::applyTheme(*application);
  return start;
}

}  // namespace molvar::testing
