// One QApplication for the whole test program, dressed in the theme once.
#pragma once

#include "ui/theme/theme.h"

namespace molvar::testing {

// The application, made and themed on first use.
const theme::ThemeStart& themedApplication();

}  // namespace molvar::testing
