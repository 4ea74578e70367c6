// Band-limited interpolation for buffer playback at any rate: a windowed-sinc kernel tabulated at
// fixed fractional phases. A voice that reads faster than one source sample per output sample takes a
// kernel with a lower cut-off, so what it skips cannot fold back as aliasing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace molvar::audio {

class SincKernels {
 public:
  // Taps each side of the read position; the kernel spans 2 × kHalfTaps source samples.
  static constexpr int kHalfTaps = 8;
  static constexpr int kTaps = 2 * kHalfTaps;
  static constexpr int kPhaseBits = 10;
  static constexpr int kPhases = 1 << kPhaseBits;

  // The tables are built once, on first use, on the thread that asks (never the audio thread: the
  // graph asks in its constructor).
  static const SincKernels& shared();

  // The kernel for reading `step` source samples per output sample.
  const float* kernelFor(double step) const;

  // The kTaps weights for a read at a 32.32 fixed-point position between source samples i and i + 1,
  // applied to samples i − kHalfTaps + 1 … i + kHalfTaps.
  static const float* rowAt(const float* kernel, std::uint64_t position) {
    const auto phase = static_cast<std::size_t>((position >> (32 - kPhaseBits)) & (kPhases - 1));
    return kernel + phase * kTaps;
  }

 private:
  SincKernels();

  // Largest step each table serves; a step beyond the last takes the last table.
  static constexpr std::array<double, 5> kStepLimits{1.0, 1.25, 1.5, 2.0, 3.0};
  std::array<std::vector<float>, kStepLimits.size()> tables_;
};

}  // namespace molvar::audio
