// molvar-cli: Molvar's scenes, shapes and simulations from the command line.
//
// The command line is read with CLI11 against each command's declared syntax. Exit statuses: 0 done, 1 the
// command ran and failed (a missing asset, a physics fault, a broken soak check where the command says
// so), 2 a bad call or a refused input, with one line on standard error.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "asset_choice.h"
#include "base/version.h"
#include "command.h"

namespace molvar::cli {
namespace {

std::vector<const Command*> sortedCommands() {
  std::vector<const Command*> commands;
  for (const auto& command : registeredCommands()) commands.push_back(&command);
  std::sort(commands.begin(), commands.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return commands;
}

void printHelp(std::ostream& out) {
  out << "usage: molvar-cli COMMAND [ARGUMENTS] | -V | --version | -h | --help\n"
         "       molvar-cli COMMAND --help    the command's arguments and options\n\ncommands:\n";
  for (const auto* command : sortedCommands()) {
    out << "  " << command->name << ' ' << command->usage << "\n      " << command->summary << '\n';
  }
  out << "\nexit status: 0 done, 1 the command failed, 2 a bad call or a refused input\n";
}

std::string usageLine(const Command& command) {
  return "usage: molvar-cli " + command.name + (command.usage.empty() ? "" : " " + command.usage);
}

// The usage line of a command's --help is the command's own, which says more than a generated one
// (which of two arguments it needs, what repeats).
class CommandFormatter : public CLI::Formatter {
 public:
  explicit CommandFormatter(const Command& command) : command_(command) {}
  std::string make_usage(const CLI::App*, std::string) const override { return usageLine(command_) + "\n"; }

 private:
  const Command& command_;
};

// The parser's side of one command: where CLI11 puts what it reads.
struct Reading {
  const Command* command = nullptr;
  CLI::App* app = nullptr;
  std::vector<std::vector<std::string>> positionals;
  std::vector<std::vector<std::string>> optionValues;
  std::vector<CLI::Option*> options;
};

void declare(CLI::App& app, Reading& reading) {
  const Syntax& syntax = reading.command->syntax;
  reading.positionals.resize(syntax.positionals.size());
  for (std::size_t i = 0; i < syntax.positionals.size(); ++i) {
    const Positional& positional = syntax.positionals[i];
    CLI::Option* option = app.add_option(positional.name, reading.positionals[i], positional.help);
    if (positional.many) {
      option->expected(0, CLI::detail::expected_max_vector_size);
    } else {
      option->expected(1)->allow_extra_args(false);
    }
    option->type_name("");
    if (positional.required) option->required();
  }
  reading.optionValues.resize(syntax.options.size());
  for (std::size_t i = 0; i < syntax.options.size(); ++i) {
    const Option& declared = syntax.options[i];
    CLI::Option* option = nullptr;
    if (declared.count == 0) {
      option = app.add_flag(declared.name, declared.help);
    } else {
      option = app.add_option(declared.name, reading.optionValues[i], declared.help);
      // Every use is kept, in order; commandLine() refuses a second use of an option that does not repeat.
      option->type_name(declared.value)->expected(declared.count)->allow_extra_args(false);
      option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    reading.options.push_back(option);
  }
}

CommandLine commandLine(const Reading& reading) {
  const Syntax& syntax = reading.command->syntax;
  CommandLine line;
  for (const auto& words : reading.positionals)
    line.words_.insert(line.words_.end(), words.begin(), words.end());
  for (std::size_t i = 0; i < syntax.options.size(); ++i) {
    const Option& declared = syntax.options[i];
    const CLI::Option& option = *reading.options[i];
    if (option.count() == 0) continue;
    // CLI11 counts a flag's uses and an option's values.
    const auto perUse = static_cast<std::size_t>(std::max(declared.count, 1));
    if (declared.once && option.count() > perUse) throw UsageError(declared.name + " given twice");
    const std::vector<std::string>& values = reading.optionValues[i];
    const bool last = !declared.repeats && values.size() > perUse;
    line.values_[declared.name] =
        last ? std::vector<std::string>(values.end() - static_cast<std::ptrdiff_t>(perUse), values.end())
             : values;
  }
  return line;
}

int run(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    printHelp(std::cerr);
    return kUsageStatus;
  }
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    printHelp(std::cout);
    return 0;
  }
  const auto& commands = registeredCommands();
  if (!words[0].starts_with("-") &&
      std::none_of(commands.begin(), commands.end(), [&](const Command& c) { return c.name == words[0]; })) {
    std::cerr << "molvar-cli: unknown command '" << words[0] << "' (see molvar-cli --help)\n";
    return kUsageStatus;
  }

  CLI::App app("Molvar's scenes, simulations and pictures from the command line", "molvar-cli");
  app.set_version_flag("-V,--version", "molvar-cli " + std::string(kVersion));
  app.require_subcommand(1);
  std::vector<std::unique_ptr<Reading>> readings;
  for (const Command* command : sortedCommands()) {
    auto reading = std::make_unique<Reading>();
    reading->command = command;
    reading->app = app.add_subcommand(command->name, command->summary);
    reading->app->formatter(std::make_shared<CommandFormatter>(*command));
    declare(*reading->app, *reading);
    readings.push_back(std::move(reading));
  }
  const auto chosen = [&]() -> const Reading* {
    for (const auto& reading : readings) {
      if (reading->app->parsed()) return reading.get();
    }
    return nullptr;
  };

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help and --version, on standard output
    const Reading* reading = chosen();
    if (reading == nullptr) {
      std::cerr << "molvar-cli: " << error.what() << " (see molvar-cli --help)\n";
    } else {
      std::cerr << "molvar-cli " << reading->command->name << ": " << error.what() << "; "
                << usageLine(*reading->command) << '\n';
    }
    return kUsageStatus;
  }

  const Reading* reading = chosen();
  const Command& command = *reading->command;
  try {
    return command.run(commandLine(*reading), std::cout);
  } catch (const UsageError& error) {
    std::cerr << "molvar-cli " << command.name << ": " << error.what() << '\n';
    return kUsageStatus;
  } catch (const AssetMissing& error) {
    std::cerr << "molvar-cli " << command.name << ": " << error.what() << '\n';
    return kFailureStatus;
  }
}

}  // namespace
}  // namespace molvar::cli

int main(int argc, char** argv) { return molvar::cli::run(argc, argv); }
