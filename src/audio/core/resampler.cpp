#include "audio/core/resampler.h"

#include <cmath>
#include <numbers>

namespace molvar::audio {
namespace {

// Cut-off as a share of the source's Nyquist frequency when the voice does not skip samples: a little
// below 1 so the kernel's transition band sits mostly above the band it keeps.
constexpr double kBaseCutoff = 0.88;
// Kaiser window shape: about 55 dB of stop-band rejection over 16 taps.
constexpr double kKaiserBeta = 6.0;

double besselI0(double x) {
  double sum = 1;
  double term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

double kaiser(double t) {
  if (std::abs(t) >= 1) return 0;
  return besselI0(kKaiserBeta * std::sqrt(1 - t * t)) / besselI0(kKaiserBeta);
}

double sinc(double x) {
  if (std::abs(x) < 1e-12) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

std::vector<float> buildTable(double cutoff) {
  constexpr int taps = SincKernels::kTaps;
  constexpr int half = SincKernels::kHalfTaps;
  std::vector<float> table(static_cast<std::size_t>(SincKernels::kPhases) * taps);
  for (int phase = 0; phase < SincKernels::kPhases; ++phase) {
    // Each row stands for the middle of its phase interval.
    const double fraction = (phase + 0.5) / SincKernels::kPhases;
    double weights[taps];
    double sum = 0;
    for (int tap = 0; tap < taps; ++tap) {
      const double distance = (tap - half + 1) - fraction;
      weights[tap] = cutoff * sinc(cutoff * distance) * kaiser(distance / half);
      sum += weights[tap];
    }
    // Unit gain at DC for every phase, so a constant signal stays constant whatever the fraction.
    for (int tap = 0; tap < taps; ++tap) {
      table[static_cast<std::size_t>(phase) * taps + tap] = static_cast<float>(weights[tap] / sum);
    }
  }
  return table;
}

}  // namespace

const SincKernels& SincKernels::shared() {
  static const SincKernels kernels;
  return kernels;
}

SincKernels::SincKernels() {
  for (std::size_t i = 0; i < kStepLimits.size(); ++i) tables_[i] = buildTable(kBaseCutoff / kStepLimits[i]);
}

const float* SincKernels::kernelFor(double step) const {
  for (std::size_t i = 0; i < kStepLimits.size(); ++i) {
    if (step <= kStepLimits[i]) return tables_[i].data();
  }
  return tables_.back().data();
}

}  // namespace molvar::audio
