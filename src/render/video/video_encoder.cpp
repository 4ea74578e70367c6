// The file side of clip writing, the rules of a safe write; the encoding itself is the codec's.
#include "render/video/video_encoder.h"

#include <utility>

#include "render/video/video_codec.h"
#include "scene/storage/atomic_file.h"

namespace molvar {
namespace {

// Turns the reason that FileReplacement::begin reports into a message for the user; a reason not
// named here gets the general text.
std::string refusalText(const Status& status) {
  if (status.reason() == reasons::kNotAFile) return "the target is not a regular file";
  if (status.reason() == reasons::kReadOnly) return "the target or its folder is read-only";
  return "the file could not be created";
}

}  // namespace

bool videoEncoderAvailable(std::string& error) { return videoCodec(error) != nullptr; }

VideoFormat preferredVideoFormat() {
  std::string error;
  const VideoCodecApi* codec = videoCodec(error);
  const char* extension = codec ? codec->extension() : nullptr;
  // A null extension means the codec has no encoder to offer. The answer is then mp4 with an empty
  // encoder name, and the error text is dropped, while open refuses the same case with a message.
  if (!extension) return {"mp4", ""};
  return {extension, codec->encoderName()};
}

struct VideoEncoder::State {
  const VideoCodecApi* codec = nullptr;
  VideoCodecSession* session = nullptr;
  std::string path;
  std::unique_ptr<FileReplacement> file;  // until the video is in place or given up
  int width = 0;
  int height = 0;
  long long frames = 0;
  bool done = false;

  // Lets every early return in open clean up after itself: whatever the state holds by then is
  // released with it.
  ~State() { release(); }

  // Frees the encoder; the aside file is removed unless it has been put in place.
  void release() {
    // The session goes first because it was opened on the file's descriptor. Each exchange leaves
    // null behind, so a second release, as from the destructor after finish, does nothing.
    if (session) codec->close(std::exchange(session, nullptr));
    if (file) std::exchange(file, nullptr)->abandon();
  }
};

VideoEncoder::VideoEncoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because destroying the unique_ptr needs the complete State.
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::open(const std::string& path, int width, int height, int fps,
                                                 std::string& error) {
  const VideoCodecApi* codec = videoCodec(error);
  if (!codec) return nullptr;
  if (!codec->extension()) {
    error = "neither an H.264 nor a VP9 encoder is installed";
    return nullptr;
  }
  // 4:2:0 colour needs even sides.
  width &= ~1;
  height &= ~1;
  // Tested after the rounding: 641 goes on as 640, but a side of 1 has become 0 and is refused.
  if (width < 2 || height < 2 || fps < 1) {
    error = "a video needs at least 2 × 2 pixels and one frame per second";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->codec = codec;
  state->path = path;
  state->width = width;
  state->height = height;
  // A clip is a file the user exports to share: a new one gets what the umask allows.
  Status made = succeeded();
  state->file = FileReplacement::begin(path, NewFileAccess::standard, made);
  if (!state->file) {
    error = refusalText(made);
    return nullptr;
  }
  state->session = codec->open(state->file->descriptor(), path.c_str(), width, height, fps, error);
  if (!state->session) return nullptr;
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(state)));
}

int VideoEncoder::width() const { return state_->width; }
int VideoEncoder::height() const { return state_->height; }
long long VideoEncoder::frames() const { return state_->frames; }
const std::string& VideoEncoder::path() const { return state_->path; }

bool VideoEncoder::add(std::span<const std::uint8_t> rgba, int stride, bool bottomUp, std::string& error) {
  State& s = *state_;
  if (s.done || !s.session) {
    error = "the video is already closed";
    return false;
  }
  // The stride test comes first, so a zero or negative stride never reaches the unsigned cast. The
  // last row needs no padding: 4 × 2 pixels at stride 20 take 20 + 16 = 36 bytes, not 40.
  if (stride < s.width * 4 || rgba.size() < static_cast<std::size_t>(stride) * (s.height - 1) + s.width * 4) {
    error = "a frame does not match the video's size";
    return false;
  }
  // The codec gets the top row and a signed step. In that example a bottom-up frame starts at byte
  // 20 and steps by -20.
  const std::uint8_t* first =
      bottomUp ? rgba.data() + static_cast<std::size_t>(stride) * (s.height - 1) : rgba.data();
  if (!s.codec->add(s.session, first, bottomUp ? -stride : stride, error)) return false;
  ++s.frames;
  return true;
}

bool VideoEncoder::finish(std::string& error) {
  State& s = *state_;
  if (s.done || !s.session) {
    error = "the video is already closed";
    return false;
  }
  // Set before the codec runs, so a failed finish cannot be tried again.
  s.done = true;
  bool ok = s.codec->finish(s.session, error);
  // Commits only after the codec succeeds. Taking the file out of the state keeps release from
  // abandoning a placed video; if the codec failed, the file is still there and release removes
  // it.
  if (ok && !std::exchange(s.file, nullptr)->commit()) {
    error = "the video could not be put in place";
    ok = false;
  }
  s.release();
  return ok;
}

void VideoEncoder::cancel() {
  // After finish or an earlier cancel there is nothing left to undo.
  if (state_->done) return;
  state_->done = true;
  state_->release();
}

}  // namespace molvar
