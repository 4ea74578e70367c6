// validate: reads a scene file as an import would and prints the clean document, or why it is refused.
#include <iostream>

#include "command.h"
#include "scene/scene_json.h"
#include "scene/storage/scene_file.h"

namespace molvar::cli {
namespace {

const CommandRegistration validateCommand{{
    "validate",
    "FILE",
    "print a scene file's clean document, or the reason it is refused (Scene, Piece, Fragment, Bond, "
    "Camera / Light, File size, Not JSON, File) on standard error with status 2",
    [](Arguments args, std::ostream& out) {
      expectArgumentCount(args, 1, 1, "validate", "FILE");
      const auto document = importSceneFile(args[0]);
      if (!document) {
        std::cerr << document.reason() << '\n';
        return kUsageStatus;
      }
      out << sceneFileText(*document);
      return 0;
    },
}};

}  // namespace
}  // namespace molvar::cli
