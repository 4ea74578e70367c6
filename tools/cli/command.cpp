/*
 * Holds the command registry and the helpers that commands use to look up options and check
 * arguments. Registration objects add their commands as they are constructed, and
 * registeredCommands exposes the same list for reading. The parsers turn bad text into a
 * UsageError that quotes it.
 */
#include "command.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace molvar::cli {
namespace {

std::vector<Command>& registry() {
  // A function-local static is built on first use, so registrations in other source files can run
  // during static initialisation in whatever order they come.
  static std::vector<Command> commands;
  return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) { registry().push_back(std::move(command)); }

const std::vector<Command>& registeredCommands() { return registry(); }

std::optional<std::string> CommandLine::value(std::string_view option) const {
  const auto it = values_.find(option);
  // A flag given without values also yields nothing here; use has() to detect it. With several
  // words, as in "--size W H", back() is the last word alone.
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

Arguments CommandLine::values(std::string_view option) const {
  const auto it = values_.find(option);
  if (it == values_.end()) return {};
  // The span points into this CommandLine's storage and must not outlive it.
  return it->second;
}

std::optional<std::string> fileReason(const std::filesystem::path& path) {
  std::error_code error;
  // On Linux fopen can open a directory for reading, so directories need their own check. If this
  // query itself fails, fopen supplies the reason.
  if (std::filesystem::is_directory(path, error)) return std::strerror(EISDIR);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  std::fclose(file);
  return std::nullopt;
}

double parseNumber(const std::string& text, std::string_view what) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Comparing stop with end refuses trailing text such as "1.5x". from_chars accepts "inf" and
  // "nan", hence the isfinite check.
  if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value)) {
    throw UsageError(std::string(what) + " is not a finite number: '" + text + "'");
  }
  return value;
}

long long parseInteger(const std::string& text, std::string_view what, long long min, long long max) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "2.5" stops at the dot and is refused; a value too large for long long sets error. Both bounds
  // are inclusive.
  if (text.empty() || error != std::errc{} || stop != end || value < min || value > max) {
    throw UsageError(std::string(what) + " is not a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ": '" + text + "'");
  }
  return value;
}

Shape parseShapeArgument(const std::string& text) {
  const auto shape = parseShape(text);
  if (!shape) throw UsageError("unknown shape '" + text + "'");
  return *shape;
}

Material parseMaterialArgument(const std::string& text) {
  const auto material = parseMaterial(text);
  if (!material) throw UsageError("unknown material '" + text + "'");
  return *material;
}

Vec3 parseVec3(Arguments args, std::size_t first, std::string_view what) {
  const std::string name(what);
  // Reads three words from first on without a bounds check, so the caller must have checked the
  // count. Braces evaluate left to right, so a bad x is reported before a bad y.
  return {parseNumber(args[first], name + " x"), parseNumber(args[first + 1], name + " y"),
          parseNumber(args[first + 2], name + " z")};
}

void expectArgumentCount(Arguments args, std::size_t min, std::size_t max, std::string_view name,
                         std::string_view usage) {
  if (args.size() < min || args.size() > max) {
    throw UsageError("wrong number of arguments; usage: molvar-cli " + std::string(name) + " " +
                     std::string(usage));
  }
}

}  // namespace molvar::cli
