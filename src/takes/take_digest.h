// The digest two machines compare to confirm they played a take alike: SHA-256 of the final document's
// scene file text, in lower-case hexadecimal.
#pragma once

#include <string>
#include <string_view>

#include "scene/document.h"

namespace molvar {

std::string sha256Hex(std::string_view bytes);
std::string documentDigest(const SceneDocument& document);

}  // namespace molvar
