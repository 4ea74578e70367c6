/*
 * Decodes a video from its first packet to its last and boils it down to stream properties, a
 * frame count, two RGB pictures and one contrast figure per frame. readVideo opens the container,
 * picks a video stream, opens its decoder and then pushes packets through one reused packet and
 * one reused frame. Decoded frames go to toRgb for the pictures and to lumaSpread for the
 * contrast. The libav objects belong to a Demuxer, so an early return releases whatever had been
 * opened by then.
 */
#include "render/video/video_readback.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <memory>

namespace molvar::testing {
namespace {

// The libav free functions used here accept a pointer to null, so the destructor works at
// whichever step readVideo gives up, even before a codec context exists.
struct Demuxer {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  ~Demuxer() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

RgbPicture toRgb(const AVFrame& frame) {
  RgbPicture picture{frame.width, frame.height, {}};
  picture.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
  SwsContext* scaler =
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                     frame.height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  // Source and output both use the BT.709 matrix; swscale would otherwise assume BT.601 and shift
  // the colours. The 0 marks the input as limited range and the 1 the output as full range, so
  // luma 16 becomes RGB 0 and luma 235 becomes 255. The last three arguments are neutral
  // brightness, contrast and saturation, where 1 << 16 is 1.0 in fixed point.
  sws_setColorspaceDetails(scaler, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  // swscale's vector code writes past the end of a tight row, so it converts into padded rows first.
  std::uint8_t* planes[4] = {};
  int strides[4] = {};
  // Rows are aligned to 64 bytes and there is one spare row at the end. A picture 100 pixels wide
  // has 300 bytes of pixels in a stride of 320.
  av_image_alloc(planes, strides, frame.width, frame.height + 1, AV_PIX_FMT_RGB24, 64);
  sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
  // Copies row by row to drop the padding, which leaves the picture tightly packed at width * 3
  // bytes a row.
  for (int y = 0; y < frame.height; ++y) {
    std::memcpy(picture.rgb.data() + static_cast<std::size_t>(y) * frame.width * 3,
                planes[0] + static_cast<std::size_t>(y) * strides[0],
                static_cast<std::size_t>(frame.width) * 3);
  }
  av_freep(&planes[0]);
  sws_freeContext(scaler);
  return picture;
}

// The standard deviation of a frame's luma plane, 0 to 255: near 0 for a flat picture.
double lumaSpread(const AVFrame& frame) {
  double sum = 0;
  double squares = 0;
  for (int y = 0; y < frame.height; ++y) {
    // The stride can be larger than the width, so rows are found through linesize and the padding
    // stays out of the sums.
    const std::uint8_t* row = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
    for (int x = 0; x < frame.width; ++x) {
      sum += row[x];
      squares += static_cast<double>(row[x]) * row[x];
    }
  }
  const double count = static_cast<double>(frame.width) * frame.height;
  const double mean = sum / count;
  // Variance is the mean of the squares less the square of the mean. Half the pixels at 16 and
  // half at 235 give 27740.5 - 15750.25 = 11990.25, so a spread of 109.5. Rounding can push a flat
  // picture slightly below zero, which max stops before sqrt would turn it into NaN.
  return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

}  // namespace

std::optional<VideoReadback> readVideo(const std::string& path) {
  Demuxer d;
  if (avformat_open_input(&d.format, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
  if (avformat_find_stream_info(d.format, nullptr) < 0) return std::nullopt;
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return std::nullopt;
  const AVStream* stream = d.format->streams[index];
  d.codec = avcodec_alloc_context3(decoder);
  if (avcodec_parameters_to_context(d.codec, stream->codecpar) < 0) return std::nullopt;
  if (avcodec_open2(d.codec, decoder, nullptr) < 0) return std::nullopt;

  VideoReadback result;
  result.container = d.format->iformat->name;
  result.codec = decoder->name;
  result.width = stream->codecpar->width;
  result.height = stream->codecpar->height;
  result.fps = av_q2d(stream->avg_frame_rate);
  // Stream durations count ticks of the stream's time base: 25600 ticks of 1/12800 s are 2
  // seconds. When the stream has none, the container's duration is used, which counts
  // microseconds.
  result.duration = stream->duration != AV_NOPTS_VALUE
                        ? static_cast<double>(stream->duration) * av_q2d(stream->time_base)
                        : static_cast<double>(d.format->duration) / AV_TIME_BASE;
  // One packet can yield no frame, one or several, so this loops until the decoder has nothing
  // ready. The last picture is overwritten at each frame and ends up as the final one.
  const auto drain = [&] {
    while (avcodec_receive_frame(d.codec, d.frame) == 0) {
      if (result.frames == 0) result.first = toRgb(*d.frame);
      result.last = toRgb(*d.frame);
      result.spreads.push_back(lumaSpread(*d.frame));
      ++result.frames;
    }
  };
  while (av_read_frame(d.format, d.packet) >= 0) {
    if (d.packet->stream_index == index && avcodec_send_packet(d.codec, d.packet) >= 0) drain();
    // av_read_frame hands over a new reference on each call, so the packet is released even when
    // it belongs to another stream or was refused.
    av_packet_unref(d.packet);
  }
  // A null packet puts the decoder into draining mode. Frames held back for reordering come out
  // now; without this the count would fall short and the last picture would be too early.
  avcodec_send_packet(d.codec, nullptr);
  drain();
  return result;
}

}  // namespace molvar::testing
