// The physics engine's version as the about dialog names it, so that no one outside the physics needs
// the engine's headers to read it.
#pragma once

#include <string>

namespace molvar {

std::string physicsEngineVersion();  // major.minor, as "3.24"

}  // namespace molvar
