/*
 * Builds mono sounds in float buffers and writes them as 16-bit WAV. Sources add decaying sines
 * and filtered noise on top of what a buffer already holds, so layers may go in one after another
 * at any level. One finishing step, finishOneShot or finishLoop, then sets the loudness, and it
 * has to come before encodeWav, which clips whatever exceeds full scale.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace molvar::assetgen {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDcBlockHz = 18.0f;

float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu));
}

// The array type admits only four-letter literals; the terminating zero is not written.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

void subtractMean(Signal& signal) {
  double sum = 0;
  for (const float v : signal) sum += v;
  const float mean = static_cast<float>(sum / static_cast<double>(signal.size()));
  for (float& v : signal) v -= mean;
}

float peakOf(const Signal& signal) {
  float peak = 0;
  for (const float v : signal) peak = std::max(peak, std::fabs(v));
  return peak;
}

void scale(Signal& signal, float gain) {
  for (float& v : signal) v *= gain;
}

}  // namespace

// A xorshift generator: a zero state would stay zero for ever, so the state must start non-zero.
// Only the top 24 bits are kept, which a float holds exactly, so the result never rounds up to 1.
float Noise::uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
}

// Coefficients are divided by a0 so that process needs no division. A constant input passes at
// gain 1. The frequency must stay below half of kSampleRate, where alpha is positive, or the
// filter becomes unstable.
Biquad Biquad::lowPass(float hz, float q) {
  const float w = kTwoPi * hz / kSampleRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  const float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 - cw) / 2 / a0;
  f.b1_ = (1 - cw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::highPass(float hz, float q) {
  const float w = kTwoPi * hz / kSampleRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  const float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 + cw) / 2 / a0;
  f.b1_ = -(1 + cw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// The gain is 1 at the centre frequency whatever q is, so a higher q narrows the band and lets
// less noise energy through.
Biquad Biquad::bandPass(float hz, float q) {
  const float w = kTwoPi * hz / kSampleRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  const float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

float Biquad::process(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

void applyFilter(Signal& signal, Biquad filter) {
  for (float& v : signal) v = filter.process(v);
}

void applyFilterLooped(Signal& signal, Biquad filter) {
  // This pass discards its output and only fills the filter's history. The second pass then starts
  // as if the loop had just ended, which joins end to start as long as the filter's ringing dies
  // out within one loop.
  for (const float v : signal) filter.process(v);
  for (float& v : signal) v = filter.process(v);
}

void addMode(Signal& signal, const Mode& mode, float start) {
  const int first = std::max(0, samplesFor(start));
  const float omega = kTwoPi * mode.hz / kSampleRate;
  // The envelope falls to 1/e after decay seconds and reaches the cut-off of one millionth after
  // about 13.8 times that, so a decay of 0.18 s stops after some 2.5 s.
  const float fall = std::exp(-1.0f / (mode.decay * kSampleRate));
  float envelope = mode.amplitude;
  for (int i = first; i < static_cast<int>(signal.size()); ++i) {
    signal[i] += envelope * std::sin(omega * static_cast<float>(i - first) + mode.phase);
    envelope *= fall;
    if (envelope < 1e-6f * mode.amplitude) break;
  }
}

// The filter is a copy, so its history does not carry over to the next burst, but the generator is
// shared: a longer decay draws more noise and changes every random value drawn afterwards.
void addNoiseBurst(Signal& signal, Noise& noise, Biquad colour, float start, float decay, float amplitude) {
  const int first = std::max(0, samplesFor(start));
  const float fall = std::exp(-1.0f / (decay * kSampleRate));
  float envelope = amplitude;
  for (int i = first; i < static_cast<int>(signal.size()); ++i) {
    signal[i] += envelope * colour.process(noise.white());
    envelope *= fall;
    if (envelope < 1e-6f * amplitude) break;
  }
}

// The order matters: the offset is removed before the fades so that they end at true zero, and the
// peak is measured last because a fade may have lowered it.
void finishOneShot(Signal& signal, float fadeIn, float fadeOut, float peakDbfs) {
  applyFilter(signal, Biquad::highPass(kDcBlockHz));
  subtractMean(signal);
  const int in = samplesFor(fadeIn), out = samplesFor(fadeOut), n = static_cast<int>(signal.size());
  for (int i = 0; i < in && i < n; ++i) signal[i] *= static_cast<float>(i) / static_cast<float>(in);
  // Counts back from the last sample, which gets factor 0; halfway through the fade the factor is
  // 0.5.
  for (int i = 0; i < out && i < n; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(out);
    signal[n - 1 - i] *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * f);
  }
  const float peak = peakOf(signal);
  if (peak > 0) scale(signal, dbToGain(peakDbfs) / peak);
}

// Applies no fades and no further filter, since either would disturb the join between end and
// start.
void finishLoop(Signal& signal, float rmsDbfs, float peakLimitDbfs) {
  subtractMean(signal);
  double power = 0;
  for (const float v : signal) power += static_cast<double>(v) * v;
  const float rms = static_cast<float>(std::sqrt(power / static_cast<double>(signal.size())));
  if (rms <= 0) return;
  float gain = dbToGain(rmsDbfs) / rms;
  // The peak limit wins over the loudness target. With rms 0.05 and a target of -20 dB the gain
  // would be 2, but a peak of 0.4 under a -6 dB limit allows only about 1.25.
  gain = std::min(gain, dbToGain(peakLimitDbfs) / peakOf(signal));
  scale(signal, gain);
}

std::vector<std::uint8_t> encodeWav(const Signal& signal) {
  constexpr std::uint32_t kBitsPerSample = 16, kChannels = 1;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(signal.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 100 samples
  // make 200 data bytes, size 236 and a file of 244 bytes.
  putLittleEndian(out, 36 + dataBytes, 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLittleEndian(out, 16, 4);
  putLittleEndian(out, 1, 2);  // PCM
  putLittleEndian(out, kChannels, 2);
  putLittleEndian(out, kSampleRate, 4);
  putLittleEndian(out, kSampleRate * kChannels * kBitsPerSample / 8, 4);
  putLittleEndian(out, kChannels * kBitsPerSample / 8, 2);
  putLittleEndian(out, kBitsPerSample, 2);
  putTag(out, "data");
  putLittleEndian(out, dataBytes, 4);
  for (const float v : signal) {
    // Clipping is symmetric, so -32768 is never written. The mask below keeps the low two's
    // complement half: -1 is stored as FF FF.
    const long sample = std::clamp(std::lround(v * 32767.0f), -32767L, 32767L);
    putLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(sample)) & 0xFFFFu, 2);
  }
  return out;
}

int samplesFor(float seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

}  // namespace molvar::assetgen
