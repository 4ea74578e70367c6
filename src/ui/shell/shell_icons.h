// The icons and the logo the shell's regions show, from the theme's icon set.
#pragma once

#include <string_view>

#include <QIcon>
#include <QPixmap>

#include "ui/theme/icons.h"

namespace molvar::shell {

// The named line icon in the colours of the control that shows it (an icon button's by default).
QIcon shellIcon(std::string_view name, const theme::IconColours& colours = theme::icons::kIconButton);

// One state's drawing of an icon, for labels that show an icon without being a button.
QPixmap shellPixmap(std::string_view name, const theme::IconColours& colours, int size,
                    double devicePixelRatio);

// The logo, `size` logical pixels wide, for the device pixel ratio.
QPixmap logoPixmap(int size, double devicePixelRatio);

}  // namespace molvar::shell
