// The FFmpeg side of clip writing: codec choice, the muxer, RGBA → YUV 4:2:0 conversion and packets.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

#include "render/video/video_encoder.h"
#include "scene/storage/atomic_file.h"

namespace molvar {
namespace {

// Encoders in order of preference, each with its container.
struct Candidate {
  const char* encoder;
  const char* muxer;
  const char* extension;
};
constexpr Candidate kCandidates[] = {{"libx264", "mp4", "mp4"}, {"libvpx-vp9", "webm", "webm"}};

const Candidate* availableCandidate() {
  for (const Candidate& candidate : kCandidates) {
    if (avcodec_find_encoder_by_name(candidate.encoder)) return &candidate;
  }
  return nullptr;
}

std::string averror(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The muxer writes (and, for MP4's index, seeks) through the aside file's descriptor, which the safe
// writer made: FFmpeg never opens a file by name.
constexpr int kIoBufferBytes = 1 << 16;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int writeToFile(void* opaque, const std::uint8_t* bytes, int size) {
#else
int writeToFile(void* opaque, std::uint8_t* bytes, int size) {
#endif
  const int fd = *static_cast<const int*>(opaque);
  int left = size;
  while (left > 0) {
    const ssize_t written = ::write(fd, bytes, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return AVERROR(written < 0 ? errno : EIO);
    bytes += written;
    left -= static_cast<int>(written);
  }
  return size;
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence) {
  const int fd = *static_cast<const int*>(opaque);
  if (whence & AVSEEK_SIZE) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

std::string refusalText(const Status& status) {
  if (status.reason() == reasons::kNotAFile) return "the target is not a regular file";
  if (status.reason() == reasons::kReadOnly) return "the target or its folder is read-only";
  return "the file could not be created";
}

// Encoding shares the machine with the interface and the simulation: a few threads are plenty at 1080p.
int encoderThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u)); }

void tune(AVCodecContext& context, const Candidate& candidate) {
  if (std::string_view(candidate.encoder) == "libx264") {
    av_opt_set(context.priv_data, "preset", "veryfast", 0);
    av_opt_set(context.priv_data, "crf", "20", 0);
  } else {
    av_opt_set(context.priv_data, "deadline", "realtime", 0);
    av_opt_set(context.priv_data, "cpu-used", "8", 0);
    av_opt_set(context.priv_data, "row-mt", "1", 0);
    av_opt_set(context.priv_data, "crf", "32", 0);
    context.bit_rate = 0;
  }
}

}  // namespace

VideoFormat preferredVideoFormat() {
  const Candidate* candidate = availableCandidate();
  if (!candidate) return {"mp4", ""};
  return {candidate->extension, candidate->encoder};
}

struct VideoEncoder::State {
  std::string path;
  std::unique_ptr<FileReplacement> file;  // until the video is in place or given up
  int fd = -1;                            // the file's descriptor, which the muxer's writes read
  int width = 0;
  int height = 0;
  long long frames = 0;
  bool done = false;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;

  ~State() { release(); }

  // Frees everything; the aside file is removed unless it has been put in place.
  void release() {
    sws_freeContext(std::exchange(scaler, nullptr));
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      closeIo();
      avformat_free_context(std::exchange(format, nullptr));
    }
    if (file) std::exchange(file, nullptr)->abandon();
  }

  // Writes out what the muxer still holds and frees its I/O; false when a write failed on the way.
  bool closeIo() {
    if (!format || !format->pb) return true;
    avio_flush(format->pb);
    const bool ok = format->pb->error >= 0;
    av_freep(&format->pb->buffer);
    avio_context_free(&format->pb);
    return ok;
  }

  // Sends one frame (or, with null, the end of the stream) and writes every packet that comes out.
  bool encode(const AVFrame* input, std::string& error) {
    int code = avcodec_send_frame(codec, input);
    if (code < 0) {
      error = "the encoder refused a frame: " + averror(code);
      return false;
    }
    for (;;) {
      code = avcodec_receive_packet(codec, packet);
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) {
        error = "the encoder failed: " + averror(code);
        return false;
      }
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      code = av_interleaved_write_frame(format, packet);
      if (code < 0) {
        error = "the video could not be written: " + averror(code);
        return false;
      }
    }
  }

  bool openCodec(const Candidate& candidate, int fps, std::string& error) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(candidate.encoder);
    codec = avcodec_alloc_context3(encoder);
    stream = avformat_new_stream(format, nullptr);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!codec || !stream || !frame || !packet) {
      error = "out of memory";
      return false;
    }
    codec->width = width;
    codec->height = height;
    codec->time_base = {1, fps};
    codec->framerate = {fps, 1};
    codec->gop_size = fps * 2;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_IEC61966_2_1;
    codec->thread_count = encoderThreads();
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    tune(*codec, candidate);
    int code = avcodec_open2(codec, encoder, nullptr);
    if (code >= 0) code = avcodec_parameters_from_context(stream->codecpar, codec);
    if (code < 0) {
      error = std::string("the ") + candidate.encoder + " encoder could not start: " + averror(code);
      return false;
    }
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
      error = "out of memory";
      return false;
    }
    scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                            nullptr, nullptr, nullptr);
    if (!scaler) {
      error = "no colour conversion for the video";
      return false;
    }
    // The frames are sRGB at full range; the video carries BT.709 at the usual limited range.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return true;
  }

  bool openFile(const Candidate& candidate, std::string& error) {
    int code = avformat_alloc_output_context2(&format, nullptr, candidate.muxer, path.c_str());
    if (code < 0 || !format) {
      error = std::string("no ") + candidate.muxer + " writer: " + averror(code);
      return false;
    }
    return true;
  }

  bool start(std::string& error) {
    // A clip is a file the user exports to share: a new one gets what the umask allows.
    Status made = succeeded();
    file = FileReplacement::begin(path, NewFileAccess::standard, made);
    if (!file) {
      error = refusalText(made);
      return false;
    }
    fd = file->descriptor();
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    format->pb = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, &fd, nullptr, writeToFile, seekInFile)
                        : nullptr;
    if (!format->pb) {
      av_free(buffer);
      error = "out of memory";
      return false;
    }
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int header = avformat_write_header(format, nullptr);
    if (header < 0) {
      error = "the video header could not be written: " + averror(header);
      return false;
    }
    return true;
  }
};

VideoEncoder::VideoEncoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::open(const std::string& path, int width, int height, int fps,
                                                 std::string& error) {
  // The encoders' chatter would fill the diagnostic log; their errors reach the caller as `error`.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  const Candidate* candidate = availableCandidate();
  if (!candidate) {
    error = "neither an H.264 nor a VP9 encoder is installed";
    return nullptr;
  }
  // 4:2:0 colour needs even sides.
  width &= ~1;
  height &= ~1;
  if (width < 2 || height < 2 || fps < 1) {
    error = "a video needs at least 2 × 2 pixels and one frame per second";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->path = path;
  state->width = width;
  state->height = height;
  if (!state->openFile(*candidate, error) || !state->openCodec(*candidate, fps, error) ||
      !state->start(error)) {
    return nullptr;
  }
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(state)));
}

int VideoEncoder::width() const { return state_->width; }
int VideoEncoder::height() const { return state_->height; }
long long VideoEncoder::frames() const { return state_->frames; }
const std::string& VideoEncoder::path() const { return state_->path; }

bool VideoEncoder::add(std::span<const std::uint8_t> rgba, int stride, bool bottomUp, std::string& error) {
  State& s = *state_;
  if (s.done || !s.codec) {
    error = "the video is already closed";
    return false;
  }
  if (stride < s.width * 4 || rgba.size() < static_cast<std::size_t>(stride) * (s.height - 1) + s.width * 4) {
    error = "a frame does not match the video's size";
    return false;
  }
  if (av_frame_make_writable(s.frame) < 0) {
    error = "out of memory";
    return false;
  }
  const std::uint8_t* first =
      bottomUp ? rgba.data() + static_cast<std::size_t>(stride) * (s.height - 1) : rgba.data();
  const std::uint8_t* planes[1] = {first};
  const int strides[1] = {bottomUp ? -stride : stride};
  sws_scale(s.scaler, planes, strides, 0, s.height, s.frame->data, s.frame->linesize);
  s.frame->pts = s.frames;
  if (!s.encode(s.frame, error)) return false;
  ++s.frames;
  return true;
}

bool VideoEncoder::finish(std::string& error) {
  State& s = *state_;
  if (s.done || !s.codec) {
    error = "the video is already closed";
    return false;
  }
  s.done = true;
  bool ok = s.encode(nullptr, error);
  if (ok) {
    const int code = av_write_trailer(s.format);
    if (code < 0) {
      error = "the video could not be completed: " + averror(code);
      ok = false;
    }
  }
  if (ok && !s.closeIo()) {
    error = "the video could not be completed";
    ok = false;
  }
  if (ok && !std::exchange(s.file, nullptr)->commit()) {
    error = "the video could not be put in place";
    ok = false;
  }
  s.release();
  return ok;
}

void VideoEncoder::cancel() {
  if (state_->done) return;
  state_->done = true;
  state_->release();
}

}  // namespace molvar
