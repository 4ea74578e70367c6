// Runs molvar-cli as a user would and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace molvar::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built molvar-cli with the arguments (each passed as one word, never through a shell).
CliRun runCli(const std::vector<std::string>& arguments);

}  // namespace molvar::testing
