// A uniform generator seeded by a text, the same on every run and every platform.
#pragma once

#include <cstdint>
#include <string_view>

namespace molvar {

class SeededRandom {
 public:
  // The seed is hashed with 32-bit FNV-1a over the first UTF-16 code unit of each code point
  // (the code point itself below U+10000, its high surrogate above). The text is read as UTF-8;
  // a malformed byte counts as one code point of its own value.
  explicit SeededRandom(std::string_view seed);

  // The next value in [0, 1): one xorshift32 step (13, 17, 5) of the state, divided by 2^32.
  double next();

  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_;
};

}  // namespace molvar
