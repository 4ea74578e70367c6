// Scene files: the JSON text a user exports, keeps, shares and imports again.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "scene/document.h"
#include "scene/storage/atomic_file.h"
#include "scene/storage/result.h"

namespace molvar {

inline constexpr std::size_t kMaxSceneFileBytes = 2500000;
inline constexpr std::string_view kSceneFileSuffix = ".molvar.json";
inline constexpr std::string_view kSceneFileMediaType = "application/json";

// UTF-16 code units, cut at a whole code point. Seventy units take at most 210 bytes of UTF-8, so the
// stem with ".molvar.json" fits the 255-byte name limit of common file systems.
inline constexpr std::size_t kMaxFileStemUnits = 70;

// The file-name stem of a scene name: trimmed, every run of characters other than letters (of any
// script), decimal digits, "_" and "-" made one "-", cut to kMaxFileStemUnits, "Molvar" when nothing is
// left, and "_" added to the names that Windows reserves for devices (CON, NUL, COM1, …).
std::string sceneFileName(std::string_view name);

// The clean document of a scene file's text, or the reason it is refused (kNotJson or the validator's).
Result<SceneDocument> sceneFromText(std::string_view text);

// Refuses a file over kMaxSceneFileBytes with kFileSize without reading it, one that cannot be read with
// kFile, and then as sceneFromText.
Result<SceneDocument> importSceneFile(const std::filesystem::path& file);

// The scene file text of the document, or the reason it would not import again (a document that the
// validator refuses, or text over kMaxSceneFileBytes); nothing is written for such a document.
Result<std::string> exportSceneText(const SceneDocument& document);

// exportSceneText written atomically to `file`; a failed write leaves any earlier file as it was.
Status exportSceneFile(const SceneDocument& document, const std::filesystem::path& file,
                       const WriteHook& hook = {});

}  // namespace molvar
