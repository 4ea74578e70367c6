// molvar-embed: the build tool behind the embedded asset table.
//
//   molvar-embed compress <file> <stream.br>
//   molvar-embed table <list> <assets-folder> <streams-folder> <out.cpp> incbin|array <function>
//
// The list names one file per line, relative to the assets folder; each one's stream lies in the streams
// folder under the same relative name plus ".br". Outputs are written aside and renamed into place, so an
// interrupted build never leaves a half-written file for the next one to trust.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "embed/asset_embedder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;

// The list is UTF-8 whatever the platform's narrow encoding.
fs::path utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

bool writeAside(const fs::path& target, const void* data, std::size_t size) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  const fs::path aside = target.string() + ".part";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) return false;
  }
  fs::rename(aside, target, error);
  return !error;
}

int compressCommand(const fs::path& input, const fs::path& output) {
  const auto bytes = molvar::readWholeFile(input);
  if (!bytes) {
    std::cerr << "molvar-embed: cannot read " << input << '\n';
    return kFailureStatus;
  }
  const auto compressed = molvar::compressBest(*bytes, molvar::isTextAsset(input.filename().string()));
  if (!compressed || !writeAside(output, compressed->data(), compressed->size())) {
    std::cerr << "molvar-embed: cannot compress " << input << " into " << output << '\n';
    return kFailureStatus;
  }
  return 0;
}

int tableCommand(const fs::path& list, const fs::path& assets, const fs::path& streams,
                 const fs::path& output, molvar::EmbedStyle style, const std::string& function) {
  std::ifstream in(list);
  if (!in) {
    std::cerr << "molvar-embed: cannot read " << list << '\n';
    return kFailureStatus;
  }
  std::vector<molvar::EmbeddedFile> files;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    files.push_back({"assets/" + line, assets / utf8Path(line), streams / utf8Path(line + ".br")});
  }
  const molvar::TableSource source = molvar::tableSource(files, style, function);
  if (!source.error.empty()) {
    std::cerr << "molvar-embed: " << source.error << '\n';
    return kFailureStatus;
  }
  if (!writeAside(output, source.text.data(), source.text.size())) {
    std::cerr << "molvar-embed: cannot write " << output << '\n';
    return kFailureStatus;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "compress") return compressCommand(args[1], args[2]);
  if (args.size() == 7 && args[0] == "table" && (args[5] == "incbin" || args[5] == "array")) {
    const auto style = args[5] == "array" ? molvar::EmbedStyle::array : molvar::EmbedStyle::incbin;
    return tableCommand(args[1], args[2], args[3], args[4], style, args[6]);
  }
  std::cerr << "usage: molvar-embed compress <file> <stream.br> | table <list> <assets> <streams> <out.cpp> "
               "incbin|array <function>\n";
  return kUsageStatus;
}
