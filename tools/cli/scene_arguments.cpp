/*
 * Turns a scenario key or a scene file path into a SceneDocument; a scenario wins over a file, and
 * each refusal becomes a UsageError.
 */
#include "scene_arguments.h"

#include <utility>

#include "command.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/result.h"
#include "scene/storage/scene_file.h"

namespace molvar::cli {

SceneDocument importSceneArgument(const std::string& file) {
  auto document = importSceneFile(file);
  if (!document) {
    // Only a kFile refusal asks fileReason for more detail, which then goes in brackets after the
    // reason.
    const auto reason = document.reason() == reasons::kFile ? fileReason(file) : std::nullopt;
    throw UsageError("scene file '" + file + "' was refused: " + std::string(document.reason()) +
                     (reason ? " (" + *reason + ")" : ""));
  }
  return std::move(document).value();
}

SceneDocument startingScene(const std::optional<std::string>& scenario,
                            const std::optional<std::string>& file) {
  if (scenario) {
    const auto key = parseScenario(*scenario);
    if (!key) throw UsageError("unknown scenario '" + *scenario + "'");
    return makeScene(*key, *scenario);
  }
  // Without a scenario, `file` must hold a path.
  return importSceneArgument(*file);
}

}  // namespace molvar::cli
