// Scene documents and their records as JSON.
//
// Writing puts the fields in the order of a scene file (version, id, name, pieces, bonds, camera,
// environment, light, gravity, speed), optional piece fields only when present. Reading accepts the
// fields in any order and never throws: anything that is not a well-formed document gives nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// A document read from parsed JSON, trusting its ranges (the validator checks those); nothing when a
// field is missing or of the wrong type.
std::optional<SceneDocument> documentFromJson(const nlohmann::json& value);
std::optional<SceneDocument> documentFromText(std::string_view text);

}  // namespace molvar
