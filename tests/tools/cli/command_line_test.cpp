// The command line of every molvar-cli command, read the same way: --help on standard output with status
// 0, a bad call as one line on standard error that ends with the command's usage, with status 2, and
// options given as --option=value as well as --option value.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

// The commands as the overall help lists them: "  NAME USAGE" lines.
std::vector<std::string> listedCommands() {
  const auto help = runCli({"--help"});
  std::vector<std::string> names;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ') {
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return names;
}

bool oneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

class CliCommandLine : public testing::CliFolderTest {};

TEST_F(CliCommandLine, EveryCommandAnswersHelpAndRefusesAnUnknownOptionWithItsUsage) {
  const auto names = listedCommands();
  ASSERT_GE(names.size(), 11u);  // fifteen where the build draws
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto help = runCli({name, "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("usage: molvar-cli " + name), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const auto shortHelp = runCli({name, "-h"});
    EXPECT_EQ(shortHelp.out, help.out);

    const auto bad = runCli({name, "--no-such-option"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_TRUE(oneLine(bad.err)) << bad.err;
    // The unknown option, or first the argument that the command cannot go without.
    EXPECT_TRUE(bad.err.find("--no-such-option") != std::string::npos ||
                bad.err.find(" is required") != std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("usage: molvar-cli " + name), std::string::npos) << bad.err;
  }
}

// Calls that once wrote a file named after the option, aborted, or said too little.
TEST_F(CliCommandLine, BadCallsAreRefusedByNameAndWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> said;  // on standard error
  };
  const std::string gone = (folder() / "gone.molvar.json").string();
  const std::vector<Case> cases{
      {"a value missing", {"simulate", gone, "--seconds"}, 2, {"--seconds", "usage: molvar-cli simulate"}},
      {"a positional missing", {"shape", "rock", "1", "2"}, 2, {"Z", "usage: molvar-cli shape"}},
      {"a word too many", {"text", "saved", "en", "again"}, 2, {"again", "usage: molvar-cli text"}},
      {"an option twice",
       {"simulate", gone, "--seconds", "1", "--trace", "a", "--trace", "b"},
       2,
       {"--trace given twice"}},
      {"a missing scene file", {"validate", gone}, 2, {"File", gone, "No such file or directory"}},
      {"a folder for a scene file",
       {"simulate", folder().string(), "--seconds", "1"},
       2,
       {"File", "Is a directory"}},
      {"a scene file to start from",
       {"soak", gone, "--seconds", "1", "--seed", "1", "--headless"},
       2,
       {gone, "No such file or directory"}},
      {"a previews folder that cannot be made", {"previews", "/proc/nope"}, 2, {"/proc/nope"}},
      {"an unknown command", {"explode"}, 2, {"unknown command 'explode'"}},
  };
  const auto names = listedCommands();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.arguments[0] != "explode" && std::find(names.begin(), names.end(), c.arguments[0]) == names.end()) {
      continue;  // a command that draws, in a build that does not
    }
    const auto run = runCli(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_TRUE(oneLine(run.err)) << run.err;
    for (const std::string& part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
  }
  const auto audio = runCli({"audio", "render", "--help"});
  EXPECT_EQ(audio.status, 0);
  EXPECT_FALSE(std::filesystem::exists("--help")) << "help is not a file name";
}

TEST_F(CliCommandLine, OptionsTakeTheirValueAfterAnEqualsSign) {
  const std::string intro = scenarioFile("intro");
  struct Case {
    const char* name;
    std::vector<std::string> spaced;
    std::vector<std::string> joined;
  };
  const std::vector<Case> cases{
      {"simulate",
       {"simulate", intro, "--seconds", "0.1", "--act", "0.05 wind 1 0 0"},
       {"simulate", intro, "--seconds=0.1", "--act=0.05 wind 1 0 0"}},
      {"soak",
       {"soak", "--scenario", "intro", "--seconds", "1", "--seed", "3", "--operations", "4", "--headless"},
       {"soak", "--scenario=intro", "--seconds=1", "--seed=3", "--operations=4", "--headless"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto spaced = runCli(c.spaced);
    const auto joined = runCli(c.joined);
    ASSERT_EQ(spaced.status, 0) << spaced.err;
    EXPECT_EQ(joined.status, 0) << joined.err;
    // The simulation is the same for the same line; a soak's counts follow the wall clock.
    if (std::string(c.name) == "simulate") {
      EXPECT_EQ(joined.out, spaced.out);
    }
  }
}

TEST_F(CliCommandLine, ShortAndLongVersionAgree) {
  const auto shortForm = runCli({"-V"});
  const auto longForm = runCli({"--version"});
  EXPECT_EQ(shortForm.status, 0);
  EXPECT_EQ(shortForm.out, longForm.out);
  EXPECT_TRUE(shortForm.out.starts_with("molvar-cli ")) << shortForm.out;
}

}  // namespace
}  // namespace molvar
