/*
 * Converts colours between sRGB and linear light and turns a temperature into a colour:
 * colorTemperatureSrgb evaluates the fit on the 0 to 255 scale, and colorTemperature divides by
 * 255 and linearises the result.
 */
#include "render/logic/color.h"

#include <algorithm>
#include <cmath>

namespace molvar {
namespace {

// The fit's break points, in hundreds of kelvin: above kWarmLimit red falls off and blue saturates;
// below kBlueFloor there is no blue at all.
constexpr double kWarmLimit = 66;
constexpr double kBlueFloor = 19;

}  // namespace

// A straight line near black and a power curve above it: 0.5 becomes about 0.214.
double srgbToLinear(double component) {
  return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double component) {
  return component <= 0.0031308 ? component * 12.92 : 1.055 * std::pow(component, 1 / 2.4) - 0.055;
}

LinearColor linearHex(std::string_view hex) { return linearFromHex(hex).value_or(LinearColor{}); }

LinearColor scaled(const LinearColor& color, double factor) {
  return {color.r * factor, color.g * factor, color.b * factor};
}

SrgbTriple colorTemperatureSrgb(double kelvin) {
  const double t = kelvin / 100;
  double red = 255;
  double green = 0;
  double blue = 255;
  if (t <= kWarmLimit) {
    green = 99.4708 * std::log(t) - 161.1196;
  } else {
    red = 329.6987 * std::pow(t - 60, -0.1332);
    green = 288.1222 * std::pow(t - 60, -0.0755);
  }
  // At t = 19 the formula is already just below 0, and the floor test also keeps log from seeing t
  // - 10 at or below 0.
  if (t < kWarmLimit) blue = t <= kBlueFloor ? 0 : 138.5177 * std::log(t - 10) - 305.0448;
  return {std::min(red, 255.0), std::clamp(green, 0.0, 255.0), std::clamp(blue, 0.0, 255.0)};
}

LinearColor colorTemperature(double kelvin) {
  const SrgbTriple srgb = colorTemperatureSrgb(kelvin);
  return {srgbToLinear(srgb.r / 255), srgbToLinear(srgb.g / 255), srgbToLinear(srgb.b / 255)};
}

}  // namespace molvar
