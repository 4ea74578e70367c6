// Scene documents and their records as JSON.
//
// Writing puts the fields in the order of a scene file (version, id, name, pieces, bonds, camera,
// environment, light, gravity, speed), optional piece fields only when present. Documents are read
// back only through the validator (scene/storage/validate_scene.h), which accepts any field order.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "scene/document.h"

namespace molvar {

using OrderedJson = nlohmann::ordered_json;

OrderedJson toJson(const Vec3& value);
OrderedJson toJson(const Quat& value);
OrderedJson toJson(const Fragment& fragment);
OrderedJson toJson(const Piece& piece);
OrderedJson toJson(const Bond& bond);
OrderedJson toJson(const SceneCamera& camera);
OrderedJson toJson(const SceneLight& light);
OrderedJson toJson(const SceneDocument& document);
OrderedJson toJson(const Preferences& preferences);

// The text of a scene file: two-space indentation, UTF-8, a final newline.
std::string sceneFileText(const SceneDocument& document);

}  // namespace molvar
