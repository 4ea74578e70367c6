// The scene a command starts from, named on its command line: a built-in scenario by key or a scene file.
#pragma once

#include <optional>
#include <string>

#include "scene/document.h"

namespace molvar::cli {

// A scene file through the program's own import (size limit, validator); a UsageError with the reason
// when it is refused.
SceneDocument importSceneArgument(const std::string& file);

// Exactly one of the two is given (the commands check that while reading their options).
SceneDocument startingScene(const std::optional<std::string>& scenario,
                            const std::optional<std::string>& file);

}  // namespace molvar::cli
