// Colour helpers of the renderer: sRGB transfer and the key light's blackbody colour.
#pragma once

#include <string_view>

#include "scene/types.h"

namespace molvar {

double srgbToLinear(double component);
double linearToSrgb(double component);

// A colour text of the stage tables ("#rrggbb") in linear light; the tables are ours, so a malformed
// text is a programming error and reads as black.
LinearColor linearHex(std::string_view hex);

LinearColor scaled(const LinearColor& color, double factor);

// The sRGB components (0 to 255) of a blackbody-like light at `kelvin`, by the usual fit of red,
// green and blue against temperature.
struct SrgbTriple {
  double r = 0;
  double g = 0;
  double b = 0;
};
SrgbTriple colorTemperatureSrgb(double kelvin);

// The same colour in linear light, as lighting uses it.
LinearColor colorTemperature(double kelvin);

}  // namespace molvar
