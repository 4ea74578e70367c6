// molvar-cli's commands. Each command lives in its own file and registers itself with a static
// `CommandRegistration`, so adding a command touches no other file. A command declares its positional
// arguments and options; main reads the command line with CLI11 against that declaration (so every command
// knows --help, takes --option=value as well as --option value, and refuses what it does not declare) and
// hands the command what was read.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scene/types.h"

namespace molvar::cli {

using Arguments = std::span<const std::string>;

struct Positional {
  std::string name;  // as the help shows it: KEY, FILE
  std::string help;
  bool required = true;
  bool many = false;  // takes every word left (the last positional only)
};

struct Option {
  std::string name;   // "--seconds"
  std::string value;  // what one use takes, as the help shows it: "S", "W H"
  std::string help;
  int count = 1;         // the words one use takes; 0 for a flag
  bool repeats = false;  // every use counts, in order (--act); otherwise the last use does
  bool once = false;     // a second use is a usage error
};

struct Syntax {
  std::vector<Positional> positionals;
  std::vector<Option> options;
};

// The command line as read: the positional words in order, and every value of each option given, use
// after use. The values are words still; each command checks and converts them.
class CommandLine {
 public:
  Arguments words() const { return words_; }
  bool has(std::string_view option) const { return values_.find(option) != values_.end(); }
  // The value of an option that takes one, when it was given.
  std::optional<std::string> value(std::string_view option) const;  // its last use's
  // The values of the option: of its last use (two words for "--size W H"), or of every use in order for
  // an option that repeats.
  Arguments values(std::string_view option) const;

  std::vector<std::string> words_;
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

struct Command {
  std::string name;
  std::string usage;    // the arguments, as the usage line shows them
  std::string summary;  // one line
  Syntax syntax;
  // Writes its result to `out`; returns the exit status. Throws UsageError for a bad argument.
  std::function<int(const CommandLine&, std::ostream& out)> run;
};

// A bad argument: main prints the message as one line on standard error and exits with status 2.
// Messages that name a file name it and give the system's reason (fileReason).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kUsageStatus = 2;

struct CommandRegistration {
  explicit CommandRegistration(Command command);
};

const std::vector<Command>& registeredCommands();

// Argument parsing shared by the commands; each throws UsageError naming what it read.
double parseNumber(const std::string& text, std::string_view what);
long long parseInteger(const std::string& text, std::string_view what, long long min, long long max);
Shape parseShapeArgument(const std::string& text);
Material parseMaterialArgument(const std::string& text);
Vec3 parseVec3(Arguments args, std::size_t first, std::string_view what);

// Why the file at `path` cannot be read, in the system's words ("No such file or directory"), or
// nothing when it can be opened.
std::optional<std::string> fileReason(const std::filesystem::path& path);

// Between `min` and `max` arguments, or a UsageError that shows the command's usage.
void expectArgumentCount(Arguments args, std::size_t min, std::size_t max, std::string_view name,
                         std::string_view usage);

}  // namespace molvar::cli
