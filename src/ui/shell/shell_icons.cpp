/*
 * Forwards the shell's icon, pixmap and logo requests to the theme library's shared instance,
 * which does the drawing.
 */
#include "ui/shell/shell_icons.h"

namespace molvar::shell {

QIcon shellIcon(std::string_view name, const theme::IconColours& colours) {
  return theme::IconLibrary::instance().icon(name, colours);
}

QPixmap shellPixmap(std::string_view name, const theme::IconColours& colours, int size,
                    double devicePixelRatio) {
  // The normal state is fixed here: callers vary the look through `colours`.
  return theme::IconLibrary::instance().pixmap(name, colours, theme::IconState::normal, size,
                                               devicePixelRatio);
}

QPixmap logoPixmap(int size, double devicePixelRatio) {
  return theme::IconLibrary::instance().logo(size, devicePixelRatio);
}

}  // namespace molvar::shell
