// The one reader of scene documents that come from the store or from a file.
//
// validateScene either returns a clean document, built only from the fields that passed, or rejects the
// whole value with the reason of the first check that failed. The checks run in this order:
//   "Scene"          the record itself: version 1, id and name, the piece and bond lists within their
//                    limits, environment, gravity, speed;
//   "Piece"          each piece in list order, and for that same piece
//   "Fragment"       its optional fragment record;
//   "Bond"           each bond in list order, both ends naming pieces of this document;
//   "Camera / Light" the camera, then the light.
// Texts are limited in UTF-16 code units and must be well-formed UTF-8; numbers must be finite.
#pragma once

#include <nlohmann/json.hpp>

#include "scene/document.h"
#include "scene/storage/result.h"

namespace molvar {

inline constexpr std::size_t kMaxTextUnits = 100;  // ids and names, in UTF-16 code units

// The accepted ranges, shared with the code that writes documents.
inline constexpr double kMinGravity = -24;
inline constexpr double kMaxGravity = 30;
inline constexpr double kMinExtent = 0.015;  // pieces and the fragments they break into
inline constexpr double kMaxExtent = 14;
inline constexpr double kPositionLimit = 220;
inline constexpr double kRotationComponentLimit = 1.0001;
inline constexpr double kRotationLengthTolerance = 0.01;
inline constexpr double kMinBondThreshold = 0.1;
inline constexpr double kMaxBondThreshold = 100;
inline constexpr double kMaxLightKey = 9;
inline constexpr double kMaxLightAmbient = 3;
inline constexpr double kMinLightTemperature = 2400;
inline constexpr double kMaxLightTemperature = 11000;
inline constexpr double kLightAngleLimit = 180;

// The name that a blank scene name reads back as.
inline constexpr std::string_view kDefaultSceneName = "Molvar";

// In the clean document the name is trimmed ("Molvar" when blank), every rotation has unit length,
// `sleeping` is present and true only when it was stored as exactly true, and fields of other names are
// gone. A piece's name is kept as stored.
Result<SceneDocument> validateScene(const nlohmann::json& value);

}  // namespace molvar
