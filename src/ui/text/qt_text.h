// Catalogue texts and other UTF-8 text as Qt strings: the one conversion every region, panel, dialog and
// the theme use.
#pragma once

#include <string_view>

#include <QString>

#include "scene/types.h"

namespace molvar {

QString fromUtf8(std::string_view text);

// The catalogue's text of `key` in a language.
QString catalogueText(std::string_view key, Language language);

}  // namespace molvar
