// molvar-assetgen: regenerates Molvar's own assets (textures, sounds, the environment map, branding).
//   molvar-assetgen OUTPUT_FOLDER [GROUP...]   writes every group, or only those named
//   molvar-assetgen --list                     names the groups
//   molvar-assetgen --icons FOLDER NAME        writes FOLDER/hicolor/SIZExSIZE/apps/NAME.png
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets.h"
#include "branding.h"

namespace {

constexpr int kUsageStatus = 2;

// Groups are independent pure functions, so they run on every core at once; files are written and
// reported in the groups' order, so the run reads the same whatever finishes first.
int writeGroups(const std::string& root, const std::vector<std::string>& wanted) {
  std::vector<const molvar::assetgen::AssetGroup*> selected;
  for (const auto& name : wanted) {
    bool known = false;
    for (const auto& group : molvar::assetgen::assetGroups()) known = known || group.name == name;
    if (!known) {
      std::cerr << "molvar-assetgen: no group named " << name << " (see --list)\n";
      return kUsageStatus;
    }
  }
  for (const auto& group : molvar::assetgen::assetGroups()) {
    bool chosen = wanted.empty();
    for (const auto& name : wanted) chosen = chosen || group.name == name;
    if (chosen) selected.push_back(&group);
  }

  struct Result {
    std::vector<molvar::assetgen::AssetFile> files;
    double seconds = 0;
    std::string error;
  };
  std::vector<Result> results(selected.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < selected.size(); i = next++) {
      const auto start = std::chrono::steady_clock::now();
      try {
        results[i].files = selected[i]->generate();
      } catch (const std::exception& error) {
        results[i].error = error.what();
      }
      results[i].seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  };
  const unsigned workers = std::max(
      1u, std::min<unsigned>(std::thread::hardware_concurrency(), static_cast<unsigned>(selected.size())));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back(work);
  for (auto& thread : threads) thread.join();

  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (!results[i].error.empty()) throw std::runtime_error(selected[i]->name + ": " + results[i].error);
    molvar::assetgen::writeAssetFiles(root, results[i].files);
    std::cout << selected[i]->name << ": " << results[i].files.size() << " files in " << results[i].seconds
              << " s\n";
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
  const bool icons = words.size() == 3 && words[0] == "--icons";
  if (!icons && (words.empty() || words[0].starts_with("-"))) {
    std::cerr << "usage: molvar-assetgen OUTPUT_FOLDER [GROUP...] | --list | --icons FOLDER NAME\n";
    return kUsageStatus;
  }
  try {
    if (icons) {
      molvar::assetgen::writeAssetFiles(words[1], molvar::assetgen::desktopIcons(words[2]));
      return 0;
    }
    return writeGroups(words[0], {words.begin() + 1, words.end()});
  } catch (const std::exception& error) {
    std::cerr << "molvar-assetgen: " << error.what() << '\n';
    return 1;
  }
}
