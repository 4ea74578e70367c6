#include "render/dust/uniform_source.h"

#include <cstdint>
#include <random>

namespace molvar {
namespace {

// The top 53 bits of a 64-bit draw fill a double's mantissa exactly, so the result is uniform on
// [0, 1) and never reaches 1 (std::generate_canonical may round up to 1).
constexpr int kDiscardedBits = 11;
constexpr double kMantissaStep = 0x1.0p-53;

struct EntropySeededUniform {
  std::mt19937_64 engine;

  EntropySeededUniform() {
    std::random_device device;
    std::seed_seq seeds{device(), device(), device(), device()};
    engine.seed(seeds);
  }

  double operator()() { return static_cast<double>(engine() >> kDiscardedBits) * kMantissaStep; }
};

}  // namespace

UniformSource unseededUniformSource() { return EntropySeededUniform{}; }

}  // namespace molvar
