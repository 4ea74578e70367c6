// Reads a video file back with libavformat and libavcodec: its stream, frame count and duration, and its
// first and last pictures as RGB.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace molvar::testing {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top first, 3 bytes a pixel
};

struct VideoReadback {
  std::string container;  // the demuxer's name, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
  std::string codec;      // "h264" or "vp9"
  int width = 0;
  int height = 0;
  long long frames = 0;  // decoded
  double duration = 0;   // seconds, from the stream's timing
  double fps = 0;
  RgbPicture first;
  RgbPicture last;
  std::vector<double> spreads;  // every decoded frame's luma standard deviation, 0 to 255
};

// Nothing when the file cannot be opened or decoded.
std::optional<VideoReadback> readVideo(const std::string& path);

}  // namespace molvar::testing
