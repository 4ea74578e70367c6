/*
 * Converts UTF-8 views to Qt strings by explicit length, since a view need not end in NUL.
 */
#include "ui/text/qt_text.h"

#include "ui/text/text_catalogue.h"

namespace molvar {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString catalogueText(std::string_view key, Language language) { return fromUtf8(lookupText(key, language)); }

}  // namespace molvar
