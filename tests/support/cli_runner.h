// Runs molvar-cli as a user would and captures what it prints, with a fixture that gives each test a
// folder of its own for the scene files it hands the commands.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace molvar::testing {

struct CliRun {
  int status = -1;  // -1 when a signal ended the run
  int signal = 0;   // the signal that ended it
  std::string out;
  std::string err;
};

// Runs the built molvar-cli with the arguments (each passed as one word, never through a shell).
CliRun runCli(const std::vector<std::string>& arguments);

// `simulate FILE --seconds S`, then `--act ACTION` for each action.
std::vector<std::string> simulateArguments(const std::string& file, const std::string& seconds,
                                           const std::vector<std::string>& actions);

// Whether a drawing command failed only because this machine can make no GL context (the CLI then says
// to try xvfb-run).
bool lacksGlContext(const CliRun& run);

// Ends the test as skipped when the run found no GL context to draw with.
#define MOLVAR_SKIP_WITHOUT_GL(run) \
  if (::molvar::testing::lacksGlContext(run)) GTEST_SKIP() << (run).err

// A temporary folder named after the running test, removed with the fixture.
class CliFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::filesystem::path& folder() const { return folder_; }

  // Writes the text to a file of that name in the folder; returns its path.
  std::string writeFile(const std::string& name, const std::string& text) const;

  // Writes `molvar-cli scenario KEY` to KEY.molvar.json; returns its path, and the scene file's text
  // through `text` when given.
  std::string scenarioFile(const std::string& key, std::string* text = nullptr) const;

  // The printed JSON of a drawing command (play, render) that succeeded. On a machine without a GL
  // context it is empty and `skipped_` is set: the test then ends with `if (skipped_) GTEST_SKIP();`.
  nlohmann::json ranDrawn(const std::vector<std::string>& arguments);

  bool skipped_ = false;

 private:
  std::filesystem::path folder_;
};

}  // namespace molvar::testing
