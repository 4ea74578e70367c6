/*
 * Forks a child that becomes the command-line program with its two output streams pointed at
 * temporary files, waits for it to end, then hands back its exit status and both texts. With files
 * instead of pipes, the parent can read after the wait without a full pipe ever blocking the
 * child.
 */
#include "cli_runner.h"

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
  const auto stem = "molvar-cli-" + std::to_string(getpid()) + "-" + std::to_string(std::rand());
  const auto outPath = folder / (stem + ".out");
  const auto errPath = folder / (stem + ".err");

  std::vector<std::string> words{MOLVAR_CLI_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of words, which must stay unchanged until execv has read
  // them.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  CliRun run;
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves without flushing stdio buffers copied from the
    // parent.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readWhole(outPath);
  run.err = readWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

}  // namespace molvar::testing
