/*
 * Encodes packed RGB bytes to WebP in memory through libwebp. The configuration is filled and
 * validated first, then the picture is imported, the memory writer attached and the encoder run. A
 * failing libwebp call becomes a std::runtime_error, and EncoderState releases the C buffers on
 * those paths as well as on success.
 */
#include "webp_encode.h"

#include <webp/encode.h>

#include <stdexcept>
#include <string>

namespace molvar::assetgen {
namespace {

constexpr int kEncoderMethod = 4;  // libwebp's speed/size trade-off, 0 (fast) to 6 (small)

// Frees a WebPPicture and the memory writer whatever way encoding ends.
struct EncoderState {
  WebPPicture picture{};
  WebPMemoryWriter writer{};
  EncoderState() {
    WebPPictureInit(&picture);
    WebPMemoryWriterInit(&writer);
  }
  ~EncoderState() {
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
  }
  // The picture holds a pointer to the writer beside it, and both own C memory; a copy would free
  // that memory twice.
  EncoderState(const EncoderState&) = delete;
  EncoderState& operator=(const EncoderState&) = delete;
};

}  // namespace

Bytes encodeWebp(const std::vector<std::uint8_t>& rgb, int width, int height, const WebpSettings& settings) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) throw std::runtime_error("libwebp: version mismatch");
  config.quality = settings.quality;
  config.method = kEncoderMethod;
  config.use_sharp_yuv = settings.sharpYuv ? 1 : 0;
  config.thread_level = 0;
  if (!WebPValidateConfig(&config)) throw std::runtime_error("libwebp: invalid configuration");

  EncoderState state;
  state.picture.width = width;
  state.picture.height = height;
  state.picture.use_argb = 1;  // stays RGB until WebPEncode, which applies the sharp YUV conversion
  // The last argument is the row stride in bytes: rows are tightly packed, so a width of 1024
  // gives 3072.
  if (!WebPPictureImportRGB(&state.picture, rgb.data(), width * 3)) {
    throw std::runtime_error("libwebp: cannot import the picture");
  }
  state.picture.writer = WebPMemoryWrite;
  state.picture.custom_ptr = &state.writer;
  if (!WebPEncode(&config, &state.picture)) {
    throw std::runtime_error("libwebp: encoding failed with code " +
                             std::to_string(state.picture.error_code));
  }
  // Copies the output before the destructor of state frees the writer's buffer.
  return Bytes(state.writer.mem, state.writer.mem + state.writer.size);
}

}  // namespace molvar::assetgen
