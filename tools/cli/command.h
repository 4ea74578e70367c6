// molvar-cli's commands. Each command lives in its own file and registers itself with a static
// `CommandRegistration`, so adding a command touches no other file.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scene/types.h"

namespace molvar::cli {

using Arguments = std::span<const std::string>;

struct Command {
  std::string name;
  std::string usage;    // the arguments, as shown by --help
  std::string summary;  // one line
  // Writes its result to `out`; returns the exit status. Throws UsageError for a bad argument.
  std::function<int(Arguments, std::ostream& out)> run;
};

// A bad argument: main prints the message as one line on standard error and exits with status 2.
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

// Between `min` and `max` arguments, or a UsageError that shows the command's usage.
void expectArgumentCount(Arguments args, std::size_t min, std::size_t max, std::string_view name,
                         std::string_view usage);

}  // namespace molvar::cli
