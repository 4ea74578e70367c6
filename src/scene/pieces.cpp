#include "scene/pieces.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <random>

#include "scene/catalogue.h"

namespace molvar {
namespace {

template <typename T>
void applyOverride(T& field, const std::optional<T>& override) {
  if (override) field = *override;
}

std::uint64_t randomWord() {
  // One generator for the process, seeded once from the system's entropy source.
  static std::mutex mutex;
  static std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seeds{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seeds);
  }();
  const std::lock_guard lock(mutex);
  return engine();
}

}  // namespace

Piece makePiece(Shape shape, Vec3 position, const PieceOverrides& overrides) {
  const ShapeDefaults& defaults = shapeDefaults(shape);
  Piece piece;
  piece.id = newId();
  piece.shape = shape;
  piece.size = defaults.size;
  piece.material = defaults.material;
  piece.position = position;
  applyOverride(piece.id, overrides.id);
  applyOverride(piece.name, overrides.name);
  applyOverride(piece.size, overrides.size);
  applyOverride(piece.material, overrides.material);
  applyOverride(piece.rotation, overrides.rotation);
  applyOverride(piece.linear, overrides.linear);
  applyOverride(piece.angular, overrides.angular);
  applyOverride(piece.kind, overrides.kind);
  applyOverride(piece.breakable, overrides.breakable);
  piece.style = overrides.style;
  piece.fragment = overrides.fragment;
  piece.sleeping = overrides.sleeping;
  return piece;
}

Quat yawRotation(double angle) { return Quat{0, std::sin(angle / 2), 0, std::cos(angle / 2)}; }

namespace {

// RFC 4122's version-4 layout of two 64-bit words, whatever drew them.
std::string formatId(std::uint64_t high, std::uint64_t low) {
  // RFC 4122: version 4 in the top nibble of the seventh byte, variant 10xx in the ninth.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;

  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(36);
  auto appendHex = [&](std::uint64_t word, int fromNibble, int toNibble) {
    for (int nibble = fromNibble; nibble < toNibble; ++nibble) {
      id.push_back(kHex[(word >> (60 - 4 * nibble)) & 0xF]);
    }
  };
  appendHex(high, 0, 8);
  id.push_back('-');
  appendHex(high, 8, 12);
  id.push_back('-');
  appendHex(high, 12, 16);
  id.push_back('-');
  appendHex(low, 0, 4);
  id.push_back('-');
  appendHex(low, 4, 16);
  return id;
}

// 64-bit FNV-1a, then SplitMix64's finaliser so that neighbouring indices differ in every bit.
std::uint64_t hashWord(std::uint64_t state, std::string_view text) {
  for (const char c : text) {
    state ^= static_cast<unsigned char>(c);
    state *= 0x100000001b3ull;
  }
  return state;
}

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

std::string newId() {
  const std::uint64_t high = randomWord();
  return formatId(high, randomWord());
}

std::string derivedId(std::string_view parent, std::string_view seed, int index, int salt) {
  // The parts are separated by a byte no id or seed holds, so ("ab", "c") and ("a", "bc") differ.
  std::uint64_t state = 0xcbf29ce484222325ull;
  state = hashWord(state, parent);
  state = hashWord(state, std::string_view("\x1f", 1));
  state = hashWord(state, seed);
  state = hashWord(state, std::string_view("\x1f", 1));
  state = hashWord(state, std::to_string(index) + "/" + std::to_string(salt));
  return formatId(mix(state), mix(state ^ 0x9e3779b97f4a7c15ull));
}

}  // namespace molvar
