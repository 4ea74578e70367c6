// molvar-cli assets: the listing that users and scripts read to see what ships.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"

namespace molvar {
namespace {

// Runs the program through the shell and returns its standard output. The status is the raw wait
// status from pclose(), not an exit code; if the pipe cannot be opened it keeps the caller's
// value, and the -1 set by the callers then fails their checks.
std::string runCli(const std::string& arguments, int& status) {
  const std::string command = std::string(MOLVAR_CLI_PATH) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  status = pclose(pipe);
  return output;
}

TEST(CliAssets, ListsEveryEmbeddedFileWithItsSizes) {
  int status = -1;
  const std::string output = runCli("assets", status);
  EXPECT_EQ(status, 0);
  std::istringstream lines(output);
  std::string header;
  std::getline(lines, header);
  EXPECT_NE(header.find("KEY"), std::string::npos);
  EXPECT_NE(header.find("COMPRESSED"), std::string::npos);

  std::size_t rows = 0;
  bool sawIcon = false;
  std::string line, last;
  while (std::getline(lines, line)) {
    // Lines that are not rows overwrite each other here, so after the loop this holds the last of
    // them, which must be the summary.
    if (line.rfind("assets/", 0) != 0) {
      last = line;
      continue;
    }
    ++rows;
    // The key first (it may hold blanks), the two sizes last.
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    ASSERT_GE(words.size(), 3u) << line;
    // Counting from the end keeps blanks in a key harmless: "assets/a b.png 120 80" gives four
    // words, with the size at index 2.
    const std::size_t size = std::stoul(words[words.size() - 2]);
    EXPECT_GT(std::stoul(words.back()), 0u) << line;
    if (words.front() == "assets/branding/icon.png") {
      sawIcon = true;
      EXPECT_EQ(size, embeddedAssets().bytes(words.front()).bytes.size());
    }
  }
  EXPECT_EQ(rows, embeddedAssets().entries().size());
  EXPECT_TRUE(sawIcon);
  // Finding the text at position 0 makes this a prefix test: after 52 rows the line must begin "52
  // files: ".
  EXPECT_EQ(last.rfind(std::to_string(rows) + " files: ", 0), 0u) << last;
}

TEST(CliAssets, RefusesArguments) {
  int status = -1;
  runCli("assets extra", status);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace molvar
