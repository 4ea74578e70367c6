// validate: reads a scene file as an import would and prints the clean document, or why it is refused.
#include <iostream>

#include "command.h"
#include "scene/scene_json.h"
#include "scene/storage/result.h"
#include "scene/storage/scene_file.h"

namespace molvar::cli {
namespace {

const CommandRegistration validateCommand{{
    "validate",
    "FILE",
    "print a scene file's clean document, or the reason it is refused (Scene, Piece, Fragment, Bond, "
    "Camera / Light, File size, Not JSON, File) on standard error with status 2; File with the file's "
    "name and the system's reason",
    {{{"FILE", "the scene file"}}, {}},
    [](const CommandLine& line, std::ostream& out) {
      const std::string& file = line.words()[0];
      const auto document = importSceneFile(file);
      if (!document) {
        const auto reason = document.reason() == reasons::kFile ? fileReason(file) : std::nullopt;
        std::cerr << document.reason() << (reason ? ": '" + file + "': " + *reason : "") << '\n';
        return kUsageStatus;
      }
      out << sceneFileText(*document);
      return 0;
    },
}};

}  // namespace
}  // namespace molvar::cli
