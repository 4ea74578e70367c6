// How much drawing a renderer can afford: whether the OpenGL driver rasterises on the processor, the
// quality preset Molvar starts on when the user has chosen none, the multisampling and shadow taps a
// frame gets, and the governor that lowers the drawing resolution while the picture moves too slowly.
// Plain rules, apart from the GL code that follows them.
#pragma once

#include <array>
#include <string_view>

#include "scene/document.h"

namespace molvar {

// Mesa's llvmpipe, softpipe and swrast draw on the processor (a virtual machine, a remote desktop, a
// machine without a GPU): every pixel and every sample costs processor time.
bool isSoftwareRenderer(std::string_view glRenderer);

// The preset a renderer starts on when the user has chosen none, and why (a text-catalogue key).
struct QualityChoice {
  Quality quality = Quality::high;
  std::string_view reason;
};
QualityChoice automaticQuality(bool softwareRenderer);

// The quality a frame is drawn at: the user's choice, or else the renderer's automatic one.
Quality effectiveQuality(const Preferences& prefs, bool softwareRenderer);

// Multisampling of the scene's HDR target. A software rasteriser shades and stores every sample on the
// processor, and an image drawn above one pixel per screen pixel is already smoothed by its size, so
// both draw one sample; a GPU keeps what its preset asks.
int sceneSamples(bool softwareRenderer, bool supersampled, int wanted);

// Percentage-closer taps of the key light's shadow: a GPU takes the full disc; a software rasteriser a
// smaller one, each tap already filtered over four texels by the hardware-style comparison.
inline constexpr int kShadowTapsFull = 12;
inline constexpr int kShadowTapsSoftware = 5;
int shadowTaps(bool softwareRenderer);

// Lowers the drawing resolution in steps while drawn frames come slower than the target, and raises it
// again when there is room; a still picture is drawn at full resolution (`rest`). Only consecutive drawn
// frames count: the first frame after a pause says nothing about the cost of drawing.
class ResolutionGovernor {
 public:
  static constexpr double kTargetSeconds = 1.0 / 30;
  // Each step draws about 0.72 × the pixels of the one before.
  static constexpr std::array<double, 5> kScales{1, 0.85, 0.72, 0.61, 0.52};

  // A frame was drawn `interval` seconds after the previous drawn one; whether the scale changed.
  bool drawn(double interval);
  // The picture came to rest or drawing started again after a pause: full resolution, nothing measured.
  // Whether the scale changed.
  bool rest();
  double scale() const { return kScales[static_cast<std::size_t>(level_)]; }
  int level() const { return level_; }

 private:
  // Frames at a step before it may change again: enough to average out one slow frame.
  static constexpr int kSettleFrames = 4;
  static constexpr double kSlower = 1.15;  // an average this far above the target steps down
  static constexpr double kRoom = 0.62;    // and this far below it steps up (the next step costs 1.39 ×)

  int level_ = 0;
  int frames_ = 0;
  double average_ = 0;
};

}  // namespace molvar
