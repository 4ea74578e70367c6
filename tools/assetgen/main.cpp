// molvar-assetgen: regenerates Molvar's own assets (textures, sounds, the environment map, branding).
//   molvar-assetgen OUTPUT_FOLDER [GROUP...]   writes every group, or only those named
//   molvar-assetgen --list                     names the groups
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "assets.h"

namespace {

constexpr int kUsageStatus = 2;

int writeGroups(const std::string& root, const std::vector<std::string>& wanted) {
  for (const auto& name : wanted) {
    bool known = false;
    for (const auto& group : molvar::assetgen::assetGroups()) known = known || group.name == name;
    if (!known) {
      std::cerr << "molvar-assetgen: no group named " << name << " (see --list)\n";
      return kUsageStatus;
    }
  }
  for (const auto& group : molvar::assetgen::assetGroups()) {
    bool selected = wanted.empty();
    for (const auto& name : wanted) selected = selected || group.name == name;
    if (!selected) continue;
    const auto start = std::chrono::steady_clock::now();
    const auto files = group.generate();
    molvar::assetgen::writeAssetFiles(root, files);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << group.name << ": " << files.size() << " files in " << took.count() << " s\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "--list") {
    for (const auto& group : molvar::assetgen::assetGroups()) std::cout << group.name << '\n';
    return 0;
  }
  if (words.empty() || words[0].starts_with("-")) {
    std::cerr << "usage: molvar-assetgen OUTPUT_FOLDER [GROUP...] | --list\n";
    return kUsageStatus;
  }
  try {
    return writeGroups(words[0], {words.begin() + 1, words.end()});
  } catch (const std::exception& error) {
    std::cerr << "molvar-assetgen: " << error.what() << '\n';
    return 1;
  }
}
