// molvar-cli: Molvar's scenes, shapes and simulations from the command line.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "asset_choice.h"
#include "base/version.h"
#include "command.h"

namespace {

void printHelp(std::ostream& out) {
  out << "usage: molvar-cli COMMAND [ARGUMENTS] | --version | --help\n\ncommands:\n";
  std::vector<const molvar::cli::Command*> commands;
  for (const auto& command : molvar::cli::registeredCommands()) commands.push_back(&command);
  std::sort(commands.begin(), commands.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const auto* command : commands) {
    out << "  " << command->name << ' ' << command->usage << "\n      " << command->summary << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    printHelp(std::cerr);
    return molvar::cli::kUsageStatus;
  }
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    printHelp(std::cout);
    return 0;
  }
  if (words[0] == "--version") {
    std::cout << "molvar-cli " << molvar::kVersion << '\n';
    return 0;
  }
  const auto& commands = molvar::cli::registeredCommands();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const molvar::cli::Command& c) { return c.name == words[0]; });
  if (command == commands.end()) {
    std::cerr << "molvar-cli: unknown command '" << words[0] << "' (see molvar-cli --help)\n";
    return molvar::cli::kUsageStatus;
  }
  try {
    const std::span<const std::string> args(words.begin() + 1, words.end());
    return command->run(args, std::cout);
  } catch (const molvar::cli::UsageError& error) {
    std::cerr << "molvar-cli " << command->name << ": " << error.what() << '\n';
    return molvar::cli::kUsageStatus;
  } catch (const molvar::cli::AssetMissing& error) {
    std::cerr << "molvar-cli " << command->name << ": " << error.what() << '\n';
    return molvar::cli::kFailureStatus;
  }
}
