// The FFmpeg half of clip writing, kept apart so that the program loads FFmpeg's libraries only when a
// clip is made: the encoder's own code is either linked into an executable or loaded from the module
// `molvar-video.so`, and `VideoEncoder` reaches it only through this table. Both sides are built
// together, so the table may pass C++ types; `version` guards against a stale module beside a new program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace molvar {

struct VideoCodecSession;  // one open video, owned by the codec

struct VideoCodecApi {
  static constexpr int kVersion = 1;
  int version;
  // The container's extension and the encoder's name on this machine; null when no encoder is installed.
  const char* (*extension)();
  const char* (*encoderName)();
  // Starts a video of width × height (both even) at `fps` written through `fd`, whose path `name` only
  // names it; null, with `error` set, when it cannot be started.
  VideoCodecSession* (*open)(int fd, const char* name, int width, int height, int fps, std::string& error);
  // Encodes one frame of RGBA rows `stride` bytes apart (negative: upwards from `first`).
  bool (*add)(VideoCodecSession* session, const std::uint8_t* first, int stride, std::string& error);
  // Flushes the encoder and writes the file's end; the file itself is the caller's.
  bool (*finish)(VideoCodecSession* session, std::string& error);
  void (*close)(VideoCodecSession* session);
};

// The codec: the one linked into this executable, else the module beside the program, loaded on the
// first call. Null, with `error` set, when neither is there.
const VideoCodecApi* videoCodec(std::string& error);

// Loads the codec module at `path`; null, with `error` set, when it is missing or not a codec module of
// this version. The module stays loaded.
const VideoCodecApi* loadVideoCodecModule(const std::filesystem::path& path, std::string& error);

}  // namespace molvar
