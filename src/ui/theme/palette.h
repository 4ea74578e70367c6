// The dark palette that Qt's own parts follow where no style sheet reaches them (system scroll bars,
// file dialogs, message boxes, text cursors, selections).
#pragma once

#include <QPalette>

namespace molvar::theme {

QPalette darkPalette();

}  // namespace molvar::theme
