// A video file written frame by frame: H.264 in MP4 where the encoder exists, else VP9 in WebM. The file
// is written beside its final name and renamed into place only by `finish`, by the rules of every safe
// write (a unique aside file made exclusively, a link's file replaced and the link kept, the permissions
// of a replaced file kept, anything that is not a writable regular file refused), so a failure, a cancel
// or a crash never leaves a half-written video under the name the user chose nor harms what is there.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace molvar {

struct VideoFormat {
  std::string extension;  // "mp4" or "webm", without the dot
  std::string codec;      // the encoder's name, for the diagnostic log
};

// The format `VideoEncoder::open` will use on this machine.
VideoFormat preferredVideoFormat();

// Whether clips can be written at all: false, with `error` set, when the program's clip module (which
// holds the encoder and is loaded on the first call) is missing or broken.
bool videoEncoderAvailable(std::string& error);

class VideoEncoder {
 public:
  // Opens the aside file for `path` and the encoder for frames of width × height (both made even) at
  // `fps` frames per second; nothing, with `error` set, when either cannot be made.
  static std::unique_ptr<VideoEncoder> open(const std::string& path, int width, int height, int fps,
                                            std::string& error);
  ~VideoEncoder();  // an unfinished file is cancelled
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  int width() const;
  int height() const;
  long long frames() const;  // frames added so far
  const std::string& path() const;

  // Adds one frame of width × height RGBA pixels, rows `stride` bytes apart, the bottom row first when
  // `bottomUp` (as OpenGL reads them back). False, with `error` set, when encoding or writing failed.
  bool add(std::span<const std::uint8_t> rgba, int stride, bool bottomUp, std::string& error);
  // Flushes the encoder, completes the file and renames it to its path. False, with `error` set and no
  // file left behind, on any failure.
  bool finish(std::string& error);
  // Stops and removes the aside file. Nothing after `finish`.
  void cancel();

 private:
  struct State;
  explicit VideoEncoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace molvar
