// The length of one fixed physics step, which the world's face, its engine and the take player share.
#pragma once

namespace molvar {

inline constexpr double kStepLength = 1.0 / 60.0;

}  // namespace molvar
