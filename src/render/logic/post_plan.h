// What the post-processing chain does for a frame, and how big a captured image is: plain rules over the
// Preferences and the camera mode, kept apart from the GL passes that carry them out.
#pragma once

#include <optional>

#include "scene/document.h"

namespace molvar {

// The ambient occlusion runs on buffers smaller than the frame: cheaper at `high`, finer at `ultra`.
inline constexpr double kAoScaleHigh = 0.62;
inline constexpr double kAoScaleUltra = 0.82;
inline constexpr double kAoRadius = 0.43;  // metres
inline constexpr int kAoSamples = 8;
inline constexpr double kAoBlend = 0.63;  // full occlusion darkens by 63 %

// The cinema camera's depth of field: sharp at the orbit target, softer by distance from it.
inline constexpr double kBokehInitialFocus = 12;
inline constexpr double kBokehAperture = 0.00011;
inline constexpr double kBokehMaxBlur = 0.0045;  // of the frame

// Multisampling of the chain's scene buffer; the direct path keeps the surface's own antialiasing.
inline constexpr int kChainSamples = 2;

// A captured image's longest side.
inline constexpr int kCaptureMaxSide = 4096;

struct PostPlan {
  bool ao = false;
  bool bokeh = false;
  bool grade = false;
  double aoScale = kAoScaleHigh;
  // Economy and balanced draw straight to the screen.
  bool chain() const { return ao || bokeh; }
};

// Without Preferences nothing is wanted.
PostPlan planPost(const std::optional<Preferences>& prefs, CameraMode mode);

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The ambient-occlusion buffers of a frame: each side scaled, at least 1.
PixelSize scaledBuffer(PixelSize frame, double scale);

struct CaptureSize {
  double ratio = 1;  // drawing-buffer pixels per interface pixel
  PixelSize buffer;  // the image's size
};

// The image of `capture`: the current pixel ratio times the scale, bounded so that the longest side fits
// 4096 pixels and the adapter's largest texture. Where a bound applies, that side is exactly the bound.
CaptureSize captureSize(int width, int height, double pixelRatio, int scale, int maxTextureSize);

// A clip's own quality, whatever the window draws at: the preset its frames are drawn with and the bound
// on its frame's longer side (480p, 720p and 1080p at 16:9).
enum class ClipQuality { economy, balanced, high };
inline constexpr ClipQuality kDefaultClipQuality = ClipQuality::balanced;
// Until the user picks one: a software rasteriser writes `economy` at about half real time on a busy
// machine and `balanced` at a quarter, so it starts there; a GPU starts at `balanced`.
ClipQuality defaultClipQuality(bool softwareRenderer);
inline constexpr ClipQuality kClipQualities[] = {ClipQuality::economy, ClipQuality::balanced,
                                                 ClipQuality::high};

struct ClipPlan {
  Quality frames = Quality::balanced;
  int longestSide = 1280;
};

ClipPlan clipPlan(ClipQuality quality);

// A clip's frame: the viewport at the pixel ratio of the plan's preset on this display, within the plan's
// longer side and the adapter's texture size, both sides even for the encoder and at least 2.
CaptureSize clipFrameSize(int width, int height, double devicePixelRatio, ClipQuality quality,
                          int maxTextureSize);

}  // namespace molvar
