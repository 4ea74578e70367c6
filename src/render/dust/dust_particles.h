// Impact dust and chips: two fixed-capacity pools simulated on the CPU, and the flat arrays the GPU
// draws them from.
//
// Every impact raises soft puffs in the struck material's dust colour and throws a few chips; a break
// raises far more of both. Puffs drift up, spread and fade as screen-facing sprites; chips fall under
// the scene's gravity and bounce on the floor as small instanced tetrahedra. Ages advance only through
// `update`, by simulated time, so a paused simulation freezes the dust and slow motion slows it.
//
// No GL here: the renderer uploads `points()` and `instances()` after each `update` and draws the first
// `pointCount()` points and `instanceCount()` instances with the shaders of dust_shaders.h. Every array
// is allocated once at full capacity in the constructor and rewritten in place.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "render/dust/uniform_source.h"
#include "scene/document.h"
#include "scene/types.h"

namespace molvar {

inline constexpr std::size_t kDustCapacity = 780;
inline constexpr std::size_t kChipCapacity = 530;

// One live dust particle.
struct DustPuff {
  Vec3 p{0, 0, 0};  // position, metres
  Vec3 v{0, 0, 0};  // velocity, m/s
  double age = 0;   // seconds lived
  double life = 0;  // seconds it lives, 1.25 to 3.35
  double size = 0;  // base extent, 0.33 to 0.97
  double seed = 0;  // in [0, 1): drives size, shade, the sprite's turn and its noise pattern
  LinearColor color;
};

// One live chip.
struct Chip {
  Vec3 p{0, 0, 0};  // centre, metres
  Vec3 v{0, 0, 0};  // velocity, m/s
  double age = 0;
  double life = 0;     // seconds, 0.55 to 2.3
  Vec3 spin{0, 0, 0};  // rad/s about x, y and z
  double size = 0;     // base scale, metres
  LinearColor color;
};

// Per-point attributes of the dust sprites, `kDustCapacity` entries each; only the drawn prefix is
// current.
struct DustPointArrays {
  std::vector<float> positions;  // 3 per point, world metres
  std::vector<float> colors;     // 3 per point, linear-light tint
  std::vector<float> sizes;      // 1 per point, world extent
  std::vector<float> seeds;      // 1 per point, in [0, 1)
  std::vector<float> opacity;    // 1 per point
};

// Per-instance attributes of the chips, `kChipCapacity` entries each.
struct ChipInstanceArrays {
  std::vector<float> transforms;  // 16 per instance: a column-major 4x4 model matrix
  std::vector<float> colors;      // 3 per instance, linear light; multiplies the white base colour
};

class DustParticles {
 public:
  // Draws from an entropy-seeded source; results need not repeat between runs.
  DustParticles();
  // Draws from `random`, which must return uniform numbers in [0, 1).
  explicit DustParticles(UniformSource random);

  // Adds puffs and chips for an impact; the caller leaves movement events out. A full pool takes no
  // more, and live particles are never evicted to make room.
  void emit(const ImpactEvent& event, const Preferences& prefs);

  // Ages, moves and rewrites every particle's attributes. `gravity` pulls towards -y when positive;
  // `viewport` is the drawing buffer's height in device pixels, which sizes the sprites.
  void update(double dt, double gravity, const Vec3& wind, double viewport);

  // Removes every particle at once.
  void clear();

  std::span<const DustPuff> dust() const { return dust_; }  // oldest first
  std::span<const Chip> chips() const { return chips_; }    // oldest first

  const DustPointArrays& points() const { return points_; }
  const ChipInstanceArrays& instances() const { return instances_; }
  std::size_t pointCount() const { return pointCount_; }
  std::size_t instanceCount() const { return instanceCount_; }

  // Shader uniform `uViewport`: the drawing-buffer height the sprites were last sized for.
  float viewport() const { return viewport_; }

 private:
  void emitPuffs(std::size_t count, const Vec3& origin, double strength, const LinearColor& dustColor);
  void emitChips(std::size_t count, const ImpactEvent& event, double strength, const LinearColor& dustColor);
  void agePools(double dt);
  void movePuffs(double dt, const Vec3& wind);
  void moveChips(double dt, double gravity, const Vec3& wind);

  UniformSource random_;
  std::vector<DustPuff> dust_;
  std::vector<Chip> chips_;
  DustPointArrays points_;
  ChipInstanceArrays instances_;
  std::size_t pointCount_ = 0;
  std::size_t instanceCount_ = 0;
  float viewport_;
};

// The share of the full particle counts that a rendering preset emits.
double dustQualityFactor(Quality quality);

// Puffs and chips one impact asks for before the pools' free room limits them.
struct DustEmission {
  std::size_t puffs = 0;
  std::size_t chips = 0;
};
DustEmission requestedEmission(const ImpactEvent& event, const Preferences& prefs);

}  // namespace molvar
