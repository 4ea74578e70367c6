/*
 * Runs the built CLI in a child process and hands back its exit status, the signal that ended it
 * and both output streams, which travel through two temporary files. The fixture's helpers build
 * on that run: one saves a scenario the CLI prints as a scene file in the test's folder, another
 * parses the JSON of a drawing command or marks the test as skipped where no GL context can be
 * made.
 */
#include "support/cli_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace molvar::testing {
namespace {

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

CliRun runCli(const std::vector<std::string>& arguments) {
  const auto folder = std::filesystem::temp_directory_path();
  // The pid keeps test processes running side by side apart, the random number the runs within one
  // process.
  const auto stem = "molvar-cli-" + std::to_string(getpid()) + "-" + std::to_string(std::rand());
  const auto outPath = folder / (stem + ".out");
  const auto errPath = folder / (stem + ".err");

  std::vector<std::string> words{MOLVAR_CLI_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into `words`, which must neither grow nor go away before the exec. The
  // closing null is how execv finds the end of the list.
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  CliRun run;
  const pid_t child = fork();
  if (child == 0) {
    // Files rather than pipes let the parent wait first and read afterwards: a pipe nobody drains
    // would fill up and stall a child that prints a lot.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails. Unlike exit(), _exit neither flushes the stdio buffers copied
    // from the parent nor runs its exit handlers.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A run that exits with code 2 gives status 2 and signal 0; one ended by SIGKILL gives status -1
  // and signal 9.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.out = readWhole(outPath);
  run.err = readWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

std::vector<std::string> simulateArguments(const std::string& file, const std::string& seconds,
                                           const std::vector<std::string>& actions) {
  std::vector<std::string> arguments{"simulate", file, "--seconds", seconds};
  for (const std::string& action : actions) {
    arguments.push_back("--act");
    arguments.push_back(action);
  }
  return arguments;
}

bool lacksGlContext(const CliRun& run) {
  // Both conditions must hold, so another failure that exits with 2 still counts as a failure and
  // is not skipped.
  return run.status == 2 && run.err.find("try xvfb-run") != std::string::npos;
}

void CliFolderTest::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = std::filesystem::temp_directory_path() / ("molvar-cli-" + std::string(test->test_suite_name()) +
                                                      "-" + test->name() + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder_);
}

void CliFolderTest::TearDown() { std::filesystem::remove_all(folder_); }

std::string CliFolderTest::writeFile(const std::string& name, const std::string& text) const {
  const std::filesystem::path path = folder_ / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

std::string CliFolderTest::scenarioFile(const std::string& key, std::string* text) const {
  const CliRun run = runCli({"scenario", key});
  EXPECT_EQ(run.status, 0) << run.err;
  if (text) *text = run.out;
  return writeFile(key + ".molvar.json", run.out);
}

nlohmann::json CliFolderTest::ranDrawn(const std::vector<std::string>& arguments) {
  const CliRun run = runCli(arguments);
  if (lacksGlContext(run)) {
    // GTEST_SKIP returns from the function it stands in and so needs a void one; the flag passes
    // the decision to the test body.
    skipped_ = true;
    return {};
  }
  EXPECT_EQ(run.status, 0) << run.err;
  // With exceptions turned off, output that is not JSON comes back as a discarded value instead of
  // throwing.
  return nlohmann::json::parse(run.out, nullptr, false);
}

}  // namespace molvar::testing
