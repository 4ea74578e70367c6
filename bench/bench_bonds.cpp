// Step cost of bonded structures: eight towers of 40 concrete blocks set in pairs 1.5 m apart and tied by
// 640 bonds (each block to the one above, to its neighbour in the paired tower, and diagonals to that
// tower's block one course up), standing, and while one pair is being pushed over. Each figure is the
// mean step over 300 steps after a warm-up, in processor time; the push also gives its worst step.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "physics/physics_probes.h"
#include "physics/physics_world.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr int kTimedSteps = 300;
constexpr int kWarmUpSteps = 30;
constexpr int kRuns = 5;

constexpr int kPairs = 4;
constexpr int kCourses = 40;
constexpr double kPairSpacing = 1.5;  // metres between the two towers of a pair
constexpr double kPairGap = 4;        // metres between pairs
constexpr double kCourseGap = 0.001;
const Vec3 kBlockSize{1.45, 0.55, 0.83};

struct BondedField {
  std::vector<Piece> pieces;
  std::vector<Bond> bonds;
};

std::string blockId(int pair, int side, int course) {
  // Appended piecewise: g++ 12 warns falsely about chained string additions here.
  std::string id = "p";
  id += std::to_string(pair);
  id += 's';
  id += std::to_string(side);
  id += 'c';
  id += std::to_string(course);
  return id;
}

BondedField bondedTowers() {
  BondedField field;
  for (int pair = 0; pair < kPairs; ++pair) {
    const double x = (pair - (kPairs - 1) / 2.0) * kPairGap;
    for (int side = 0; side < 2; ++side) {
      const double z = (side - 0.5) * kPairSpacing;
      for (int course = 0; course < kCourses; ++course) {
        PieceOverrides overrides;
        overrides.id = blockId(pair, side, course);
        overrides.size = kBlockSize;
        overrides.material = Material::concrete;
        const double y = kBlockSize.y / 2 + kCourseGap + course * (kBlockSize.y + kCourseGap);
        field.pieces.push_back(makePiece(Shape::block, {x, y, z}, overrides));
      }
    }
  }
  constexpr double kThreshold = 11;
  for (int pair = 0; pair < kPairs; ++pair) {
    for (int course = 0; course < kCourses; ++course) {
      for (int side = 0; side < 2 && course + 1 < kCourses; ++side) {
        field.bonds.push_back({blockId(pair, side, course), blockId(pair, side, course + 1), kThreshold});
      }
      field.bonds.push_back({blockId(pair, 0, course), blockId(pair, 1, course), kThreshold});
    }
  }
  // Diagonals to the paired tower's block one course up, first from one side, then from the other,
  // course by course, until the document's bond limit.
  for (int from = 0; from < 2; ++from) {
    for (int course = 0; course + 1 < kCourses; ++course) {
      for (int pair = 0; pair < kPairs && field.bonds.size() < bondLimit; ++pair) {
        field.bonds.push_back({blockId(pair, from, course), blockId(pair, 1 - from, course + 1), kThreshold});
      }
    }
  }
  return field;
}

void stepFor(PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.step();
}

void timeSteps(benchmark::State& state, PhysicsWorld& world) {
  const std::clock_t start = std::clock();
  stepFor(world, kTimedSteps);
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.SetIterationTime(seconds / kTimedSteps);
}

// Towers whose top block still stands within 10 cm of where it was built.
int standingTowers(const PhysicsWorld& world, const BondedField& field) {
  int standing = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    for (int side = 0; side < 2; ++side) {
      const std::optional<Piece> top = world.read(blockId(pair, side, kCourses - 1));
      const Piece& built = field.pieces[static_cast<std::size_t>((pair * 2 + side + 1) * kCourses - 1)];
      if (top && std::abs(top->position.y - built.position.y) < 0.1) ++standing;
    }
  }
  return standing;
}

// Everything kept awake, so the figure is the solver's full cost with every joint in play.
void BM_StepBondedTowersStanding(benchmark::State& state) {
  const BondedField field = bondedTowers();
  PhysicsWorld world;
  for (auto _ : state) {
    world.replaceWorld(field.pieces, field.bonds, kDefaultGravity);
    keepAwake(world);
    stepFor(world, kWarmUpSteps);
    timeSteps(state, world);
    state.counters["bonds"] = static_cast<double>(world.bonds().size());
    state.counters["standing"] = standingTowers(world, field);
  }
}
BENCHMARK(BM_StepBondedTowersStanding)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The first pair is shoved along x near its top every step of the timed run and topples as a wall.
void BM_StepBondedPairPushedOver(benchmark::State& state) {
  constexpr double kPushPerStep = 0.12;  // m/s of velocity change, given to each top-course block
  constexpr int kPushedCourses = 4;
  const BondedField field = bondedTowers();
  PhysicsWorld world;
  for (auto _ : state) {
    world.replaceWorld(field.pieces, field.bonds, kDefaultGravity);
    stepFor(world, kWarmUpSteps);
    std::vector<std::string> pushed;
    for (int side = 0; side < 2; ++side) {
      for (int course = kCourses - kPushedCourses; course < kCourses; ++course) {
        pushed.push_back(blockId(0, side, course));
      }
    }
    double seconds = 0;
    double worst = 0;  // the step in which the falling wall lands and sheds its bonds
    for (int i = 0; i < kTimedSteps; ++i) {
      const std::clock_t start = std::clock();
      for (const std::string& id : pushed) world.impulse(id, {1, 0, 0}, kPushPerStep);  // gone once split
      world.step();
      const double step = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
      seconds += step;
      worst = std::max(worst, step);
    }
    state.SetIterationTime(seconds / kTimedSteps);
    state.counters["worst_ms"] = worst * 1000;
    state.counters["standing"] = standingTowers(world, field);
    state.counters["bonds"] = static_cast<double>(world.bonds().size());
  }
}
BENCHMARK(BM_StepBondedPairPushedOver)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molvar
