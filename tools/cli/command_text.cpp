// text: one text of the interface's catalogue.
#include <ostream>

#include "command.h"
#include "ui/text/text_catalogue.h"

namespace molvar::cli {
namespace {

// Prints one catalogue text on the command's output. A language or key that cannot be resolved
// ends as a UsageError, which the command runner reports on standard error with status 2.
const CommandRegistration textCommand{{
    "text",
    "KEY [tr|en]",
    "print the catalogue text of KEY in Turkish (the default) or English",
    {{{"KEY", "the text's key"}, {"LANGUAGE", "tr (the default) or en", false}}, {}},
    [](const CommandLine& line, std::ostream& out) {
      const Arguments args = line.words();
      // Without a second word this holds tr; a word that parseLanguage does not know leaves it
      // empty.
      const auto language = args.size() > 1 ? parseLanguage(args[1]) : Language::tr;
      if (!language) throw UsageError("unknown language '" + args[1] + "' (tr or en)");
      const std::string_view text = lookupText(args[0], *language);
      if (text.empty()) throw UsageError("no text under the key '" + args[0] + "'");
      out << text << '\n';
      return 0;
    },
}};

}  // namespace
}  // namespace molvar::cli
