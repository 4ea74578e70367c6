// Ways to spoil a sound JSON text that a careless reader would still take for the text itself, shared by
// every test of a reader of untrusted JSON (scene files, the store file, its stored values, the window
// state).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace molvar::testing {

struct Tampering {
  const char* name;
  std::function<std::string(const std::string& sound)> apply;
  bool stillReadable;  // whether a careful reader still takes the result
};

// Kilobytes of bytes that no JSON reader should ever look at, brackets and quotes among them.
inline std::string garbageBytes() {
  std::string bytes;
  for (int i = 0; bytes.size() < 4096; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
  return bytes + R"({"version": 1} "])";
}

inline std::vector<Tampering> tamperings() {
  using namespace std::string_literals;
  return {
      {"left alone", [](const std::string& s) { return s; }, true},
      {"white space after it", [](const std::string& s) { return s + " \n\t\r\n"; }, true},
      {"a NUL and garbage after it", [](const std::string& s) { return s + '\0' + garbageBytes(); }, false},
      {"a NUL alone after it", [](const std::string& s) { return s + '\0'; }, false},
      {"a NUL before it", [](const std::string& s) { return '\0' + s; }, false},
      {"a NUL inside it", [](const std::string& s) { return s.substr(0, 1) + '\0' + s.substr(1); }, false},
      {"garbage after it", [](const std::string& s) { return s + garbageBytes(); }, false},
      {"a second copy after it", [](const std::string& s) { return s + s; }, false},
      {"a word after it", [](const std::string& s) { return s + " true"; }, false},
  };
}

}  // namespace molvar::testing
