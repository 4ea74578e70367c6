/*
 * Converts between Radiance bytes and linear floats, one scanline at a time through a buffer of
 * four bytes per pixel. Reading checks the header and size, fills that buffer from flat or
 * run-length data, then expands it to floats. Writing goes the other way: pixels are packed into
 * the buffer first, then stored flat or as four separately encoded channels. Damaged input ends in
 * a refusal with a reason, never in a partial image.
 */
#include "render/logic/rgbe_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace molvar {
namespace {

// Run-length encoded scanlines carry their width in 15 bits and start with the bytes 2, 2.
constexpr int kMinRleWidth = 8;
constexpr int kMaxRleWidth = 0x7fff;
// A count byte above this is a run of (count - 128) equal bytes; 1 to 128 announces that many
// literal bytes.
constexpr std::uint8_t kRunFlag = 128;
constexpr int kMaxRun = 127;
// Guards against absurd headers before any allocation.
constexpr long long kMaxPixels = 1LL << 26;

// A forward cursor over bytes it does not own. `byte` and `peek` do no bounds check, so callers
// must ask `has` first; that also keeps `pos_` within the size, without which the subtraction in
// `has` would wrap.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Text that ends without a newline counts as missing, so a header cut short is refused.
  std::optional<std::string> line() {
    std::string text;
    while (pos_ < bytes_.size()) {
      const char c = static_cast<char>(bytes_[pos_++]);
      if (c == '\n') return text;
      text.push_back(c);
    }
    return std::nullopt;
  }
  bool has(std::size_t count) const { return bytes_.size() - pos_ >= count; }
  std::uint8_t byte() { return bytes_[pos_++]; }
  std::uint8_t peek(std::size_t ahead) const { return bytes_[pos_ + ahead]; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

void storePixel(float* out, const std::uint8_t* rgbe) {
  if (rgbe[3] == 0) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  // The three colour bytes share one exponent, biased by 128, and 8 more turns bytes into
  // fractions. The added half puts the value in the middle of the step that truncation left: 128
  // with exponent 129 gives 128.5 / 128, about 1.004.
  const float scale = std::ldexp(1.0f, rgbe[3] - (128 + 8));
  for (int c = 0; c < 3; ++c) out[c] = (rgbe[c] + 0.5f) * scale;
}

bool readFlatScanline(ByteReader& reader, std::vector<std::uint8_t>& line, int width) {
  if (!reader.has(static_cast<std::size_t>(width) * 4)) return false;
  for (auto& b : line) b = reader.byte();
  return true;
}

bool readRleScanline(ByteReader& reader, std::vector<std::uint8_t>& line, int width) {
  // The caller has already seen four bytes and matched the 2, 2 marker, so the scanline's prefix
  // is read without another check.
  reader.byte();
  reader.byte();
  const int encodedWidth = (reader.byte() << 8) | reader.byte();
  if (encodedWidth != width) return false;
  for (int channel = 0; channel < 4; ++channel) {
    // Each channel is stored whole before the next, so `x` restarts and writes land four bytes
    // apart.
    int x = 0;
    while (x < width) {
      if (!reader.has(1)) return false;
      int count = reader.byte();
      if (count > kRunFlag) {
        count -= kRunFlag;
        // The width test comes before any write, since a run may not spill into the next channel
        // or past the buffer.
        if (x + count > width || !reader.has(1)) return false;
        const std::uint8_t value = reader.byte();
        for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(4 * (x++) + channel)] = value;
      } else {
        if (count == 0 || x + count > width || !reader.has(static_cast<std::size_t>(count))) return false;
        for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(4 * (x++) + channel)] = reader.byte();
      }
    }
  }
  return true;
}

HdrReadResult refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

void encodeChannel(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& line, int width,
                   int channel) {
  auto at = [&](int x) { return line[static_cast<std::size_t>(4 * x + channel)]; };
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < kMaxRun && at(x + run) == at(x)) ++run;
    // Runs of one or two go into a literal block, where they cost no extra count byte. The bytes 5
    // 5 5 5 9 8 become 132 5, then 2 9 8.
    if (run >= 3) {
      out.push_back(static_cast<std::uint8_t>(kRunFlag + run));
      out.push_back(at(x));
      x += run;
      continue;
    }
    int literal = 0;
    while (x + literal < width && literal < kRunFlag) {
      const int next = x + literal;
      // Stops the literal where a run of three begins. That cannot happen at the first byte, as
      // the run branch would have taken it, so a block holds at least one byte and the loop
      // advances.
      if (next + 2 < width && at(next) == at(next + 1) && at(next) == at(next + 2)) break;
      ++literal;
    }
    out.push_back(static_cast<std::uint8_t>(literal));
    for (int i = 0; i < literal; ++i) out.push_back(at(x + i));
    x += literal;
  }
}

std::array<std::uint8_t, 4> encodePixel(const float* rgb) {
  const float peak = std::max({rgb[0], rgb[1], rgb[2]});
  if (!(peak > 1e-32f)) return {0, 0, 0, 0};
  int exponent = 0;
  // frexp leaves a fraction from 0.5 up to but not including 1, so the largest channel scales to
  // 128 through 255 and fits a byte. A peak of 1.0 gives 0.5 and exponent 1, stored as 128 and
  // 129.
  const float mantissa = std::frexp(peak, &exponent) * 256.0f / peak;
  return {static_cast<std::uint8_t>(std::max(0.0f, rgb[0]) * mantissa),
          static_cast<std::uint8_t>(std::max(0.0f, rgb[1]) * mantissa),
          static_cast<std::uint8_t>(std::max(0.0f, rgb[2]) * mantissa),
          static_cast<std::uint8_t>(exponent + 128)};
}

}  // namespace

HdrReadResult readRgbe(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  const auto magic = reader.line();
  if (!magic || !magic->starts_with("#?")) return refuse("not a Radiance image");
  bool rgbeFormat = false;
  while (true) {
    const auto header = reader.line();
    if (!header) return refuse("header without an end");
    if (header->empty()) break;
    // Other header lines are skipped; if several FORMAT lines occur, the last one decides.
    if (header->starts_with("FORMAT=")) rgbeFormat = *header == "FORMAT=32-bit_rle_rgbe";
  }
  if (!rgbeFormat) return refuse("not in 32-bit_rle_rgbe format");
  const auto sizeLine = reader.line();
  int width = 0;
  int height = 0;
  if (!sizeLine || std::sscanf(sizeLine->c_str(), "-Y %d +X %d", &height, &width) != 2) {
    return refuse("unsupported orientation or size line");
  }
  // Widened before multiplying, so a huge width and height cannot overflow int and slip under the
  // limit.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) {
    return refuse("image size out of range");
  }
  HdrImage image{width, height, std::vector<float>(static_cast<std::size_t>(width) * height * 3)};
  std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    // Chosen per scanline, so one image may mix both encodings. The third byte's top bit must be
    // clear because an encoded width fits 15 bits.
    const bool rle = width >= kMinRleWidth && width <= kMaxRleWidth && reader.has(4) && reader.peek(0) == 2 &&
                     reader.peek(1) == 2 && (reader.peek(2) & 0x80) == 0;
    if (!(rle ? readRleScanline(reader, line, width) : readFlatScanline(reader, line, width))) {
      return refuse("scanline " + std::to_string(y) + " is damaged or cut short");
    }
    float* row = image.pixels.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) storePixel(row + 3 * x, line.data() + 4 * x);
  }
  return {std::move(image), {}};
}

// Expects `pixels` to hold width × height × 3 floats; the size is not checked here.
std::vector<std::uint8_t> writeRgbe(const HdrImage& image) {
  const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(image.height) +
                             " +X " + std::to_string(image.width) + "\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  const bool rle = image.width >= kMinRleWidth && image.width <= kMaxRleWidth;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(image.width) * 4);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto pixel =
          encodePixel(image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 3);
      std::copy(pixel.begin(), pixel.end(), line.begin() + 4 * x);
    }
    if (!rle) {
      out.insert(out.end(), line.begin(), line.end());
      continue;
    }
    // The marker, then the width with its high byte first: 1024 is written as 2, 2, 4, 0.
    out.insert(out.end(), {2, 2, static_cast<std::uint8_t>(image.width >> 8),
                           static_cast<std::uint8_t>(image.width & 0xff)});
    for (int channel = 0; channel < 4; ++channel) encodeChannel(out, line, image.width, channel);
  }
  return out;
}

}  // namespace molvar
