// The one QApplication of a window test process, on a private virtual display of its own.
#pragma once

#include <QApplication>

#include "support/private_display.h"

namespace molvar::testing {

// Starts the display and the application on first use; nothing when the display could not be started.
QApplication* windowTestApplication();
PrivateDisplay* windowTestDisplay();

}  // namespace molvar::testing
