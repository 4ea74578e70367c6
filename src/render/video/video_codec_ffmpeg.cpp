// The FFmpeg side of clip writing: codec choice, the muxer, RGBA → YUV 4:2:0 conversion and packets.
// Built twice: into the module the program loads on its first clip, and as objects for the tools.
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
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "render/video/video_codec.h"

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

struct VideoCodecSession {
  int fd = -1;  // the caller's file, which the muxer's writes and seeks go to
  int width = 0;
  int height = 0;
  long long frames = 0;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;

  ~VideoCodecSession() {
    sws_freeContext(std::exchange(scaler, nullptr));
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      closeIo();
      avformat_free_context(std::exchange(format, nullptr));
    }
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

  bool openFile(const Candidate& candidate, const char* name, std::string& error) {
    int code = avformat_alloc_output_context2(&format, nullptr, candidate.muxer, name);
    if (code < 0 || !format) {
      error = std::string("no ") + candidate.muxer + " writer: " + averror(code);
      return false;
    }
    return true;
  }

  bool start(std::string& error) {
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

namespace {

const char* extension() {
  const Candidate* candidate = availableCandidate();
  return candidate ? candidate->extension : nullptr;
}

const char* encoderName() {
  const Candidate* candidate = availableCandidate();
  return candidate ? candidate->encoder : nullptr;
}

VideoCodecSession* open(int fd, const char* name, int width, int height, int fps, std::string& error) {
  // The encoders' chatter would fill the diagnostic log; their errors reach the caller as `error`.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  const Candidate* candidate = availableCandidate();
  if (!candidate) {
    error = "neither an H.264 nor a VP9 encoder is installed";
    return nullptr;
  }
  auto session = std::make_unique<VideoCodecSession>();
  session->fd = fd;
  session->width = width;
  session->height = height;
  if (!session->openFile(*candidate, name, error) || !session->openCodec(*candidate, fps, error) ||
      !session->start(error)) {
    return nullptr;
  }
  return session.release();
}

bool add(VideoCodecSession* s, const std::uint8_t* first, int stride, std::string& error) {
  if (av_frame_make_writable(s->frame) < 0) {
    error = "out of memory";
    return false;
  }
  const std::uint8_t* planes[1] = {first};
  const int strides[1] = {stride};
  sws_scale(s->scaler, planes, strides, 0, s->height, s->frame->data, s->frame->linesize);
  s->frame->pts = s->frames;
  if (!s->encode(s->frame, error)) return false;
  ++s->frames;
  return true;
}

bool finish(VideoCodecSession* s, std::string& error) {
  if (!s->encode(nullptr, error)) return false;
  const int code = av_write_trailer(s->format);
  if (code < 0) {
    error = "the video could not be completed: " + averror(code);
    return false;
  }
  if (!s->closeIo()) {
    error = "the video could not be completed";
    return false;
  }
  return true;
}

void close(VideoCodecSession* session) { delete session; }

constexpr VideoCodecApi kApi{VideoCodecApi::kVersion, extension, encoderName, open, add, finish, close};

}  // namespace
}  // namespace molvar

extern "C" __attribute__((visibility("default"))) const molvar::VideoCodecApi* molvar_video_codec() {
  return &molvar::kApi;
}
