// Building blocks of the sound recipes: a seeded noise source, biquad filters, damped modes, and
// the finishing steps that every file goes through (DC removal, fades, peak level).
#pragma once

#include <cstdint>
#include <vector>

namespace molvar::assetgen {

inline constexpr int kSampleRate = 24000;

using Signal = std::vector<float>;

// A fixed-seed xorshift generator: the same noise on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  float uniform();  // [0, 1)
  float white() { return uniform() * 2.0f - 1.0f; }
  float between(float low, float high) { return low + (high - low) * uniform(); }

 private:
  std::uint32_t state_;
};

// A second-order section with the usual audio-cookbook designs.
class Biquad {
 public:
  static Biquad lowPass(float hz, float q = 0.7071f);
  static Biquad highPass(float hz, float q = 0.7071f);
  static Biquad bandPass(float hz, float q);  // unity gain at the centre
  float process(float x);

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Filters a signal in place.
void applyFilter(Signal& signal, Biquad filter);

// Filters a signal that repeats end to start: the filter first runs once round the loop so that its
// state at the start is the state the end leaves behind, and the filtered loop stays seamless.
void applyFilterLooped(Signal& signal, Biquad filter);

struct Mode {
  float hz;     // resonance frequency
  float decay;  // time constant of the exponential decay, seconds
  float amplitude;
  float phase = 0;  // radians
};

// Adds a struck mode from `start` seconds on: a sine that starts at full amplitude and dies away.
void addMode(Signal& signal, const Mode& mode, float start = 0);

// Adds a burst of filtered noise that dies away exponentially from `start` seconds on.
void addNoiseBurst(Signal& signal, Noise& noise, Biquad colour, float start, float decay, float amplitude);

// Removes the average, fades in over `fadeIn` and out over `fadeOut` seconds, and scales the largest
// sample to `peakDbfs` (a negative number of decibels below full scale).
void finishOneShot(Signal& signal, float fadeIn, float fadeOut, float peakDbfs);

// For loops: removes the average and scales to the given level, without fades (the loop has no ends).
void finishLoop(Signal& signal, float rmsDbfs, float peakLimitDbfs);

// 16-bit PCM, one channel, kSampleRate samples per second, rounded to the nearest step.
std::vector<std::uint8_t> encodeWav(const Signal& signal);

int samplesFor(float seconds);

}  // namespace molvar::assetgen
