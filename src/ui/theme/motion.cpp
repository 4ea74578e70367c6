/*
 * Keeps one process-wide flag for reduced motion and switches off Qt's own menu, combo box,
 * tooltip and tool box effects.
 */
#include "ui/theme/motion.h"

#include <atomic>

#include <QApplication>

namespace molvar::theme {

namespace {
std::atomic<bool> reducedMotionOn{false};
}

void disableInterfaceEffects() {
  for (const Qt::UIEffect effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo,
                                    Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip, Qt::UI_AnimateToolBox}) {
    QApplication::setEffectEnabled(effect, false);
  }
}

void setReducedMotion(bool reduced) {
  reducedMotionOn = reduced;
  // Before the application object exists, just the flag is stored. Passing false brings no effect
  // back.
  if (reduced && QApplication::instance() != nullptr) disableInterfaceEffects();
}

bool reducedMotion() { return reducedMotionOn; }

}  // namespace molvar::theme
