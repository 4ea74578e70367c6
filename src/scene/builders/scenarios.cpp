// Construction rules of the built-in structures and scenarios.
//
// The counts, sizes, positions, paints and seeds below are data: every build gives the same layout.
#include "scene/builders/scenarios.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/seeded_random.h"
#include "scene/catalogue.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr std::array kScenarios{Scenario::intro, Scenario::domino, Scenario::collision, Scenario::gravity,
                                Scenario::glass, Scenario::wood,   Scenario::rubble,    Scenario::empty};
constexpr std::array<std::string_view, 8> kScenarioKeys{"intro", "domino", "collision", "gravity",
                                                        "glass", "wood",   "rubble",    "empty"};
constexpr std::array<std::string_view, 8> kScenarioNameKeys{
    "intro", "domino", "collision", "zeroGravity", "glassScene", "woodScene", "rubble", "empty"};

constexpr std::array kStructures{Structure::tower,     Structure::wall,     Structure::woodTower,
                                 Structure::pavilion,  Structure::bridge,   Structure::dominoWall,
                                 Structure::sculpture, Structure::ceramics, Structure::balance};
constexpr std::array<std::string_view, 9> kStructureKeys{
    "tower", "wall", "woodTower", "pavilion", "bridge", "dominoWall", "sculpture", "ceramics", "balance"};

// Collects pieces in creation order and shifts each by the structure's offset.
class PieceList {
 public:
  explicit PieceList(Vec3 offset) : offset_(offset) {}

  Piece& add(Shape shape, Vec3 position, PieceOverrides overrides = {}) {
    parts_.pieces.push_back(makePiece(shape, position + offset_, overrides));
    return parts_.pieces.back();
  }

  void bond(std::size_t a, std::size_t b, double threshold) {
    parts_.bonds.push_back({parts_.pieces[a].id, parts_.pieces[b].id, threshold});
  }

  StructureParts take() { return std::move(parts_); }

 private:
  Vec3 offset_;
  StructureParts parts_;
};

PieceOverrides sized(Vec3 size, std::optional<Material> material = std::nullopt) {
  PieceOverrides overrides;
  overrides.size = size;
  overrides.material = material;
  return overrides;
}

// --- Towers: courses of three pieces laid crosswise --------------------------------------------------

struct TowerRule {
  int courses;
  double courseHeight;
  Shape shape;
  Vec3 size;
  Material material;
  double spacing;
  double bondThreshold;
  bool painted;
};

// Courses rest directly on one another. A bond holds the relative pose its pieces had when it was made,
// so a gap between courses would leave every bonded middle piece hanging above the course below: the
// tower would rock until it found its feet and the courses would knock together, with sound and dust,
// the moment the scene plays.
constexpr double kCourseGap = 0;

std::optional<Style> towerPaint(int course, int row) {
  if ((row == 2 && (course == 2 || course == 7)) || (row == 0 && course == 4)) return Style::accent;
  if (course == 0 || (course == 8 && row <= 1) || (course == 5 && row == 1)) return Style::charcoal;
  return std::nullopt;
}

StructureParts buildTower(const TowerRule& rule, Vec3 offset) {
  PieceList list(offset);
  for (int course = 0; course < rule.courses; ++course) {
    const double angle = course % 2 == 0 ? 0 : std::numbers::pi / 2;
    const double y = rule.courseHeight / 2 + course * (rule.courseHeight + kCourseGap);
    for (int row = 0; row < 3; ++row) {
      const double u = (row - 1) * rule.spacing;
      PieceOverrides overrides = sized(rule.size, rule.material);
      overrides.rotation = yawRotation(angle);
      if (rule.painted) overrides.style = towerPaint(course, row);
      list.add(rule.shape, {u * std::sin(angle), y, u * std::cos(angle)}, overrides);
    }
  }
  // Every third course is tied by its middle piece to the middle piece of the course below.
  for (int course = 1; course < rule.courses; ++course) {
    if (course % 3 == 1)
      list.bond(static_cast<std::size_t>((course - 1) * 3 + 1), static_cast<std::size_t>(course * 3 + 1),
                rule.bondThreshold);
  }
  return list.take();
}

// --- Walls: rows of nine staggered pieces ---------------------------------------------------------------

StructureParts buildWall(int rows, Shape shape, Material material, bool accentColumns, Vec3 offset) {
  const Vec3 size{0.624, 0.3, 0.55};
  PieceList list(offset);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < 9; ++column) {
      PieceOverrides overrides = sized(size, material);
      if ((row + 3 * column) % 7 == 0) {
        overrides.style = Style::charcoal;
      } else if (accentColumns && column % 3 == 0) {
        overrides.style = Style::accent;
      }
      list.add(shape, {(column - 4) * 0.64 + (row % 2) * 0.32, 0.15 + row * 0.306, 0}, overrides);
    }
  }
  return list.take();
}

// --- Pavilion: a fixed frame of posts, panes and a roof -------------------------------------------------

StructureParts buildPavilion(Vec3 offset) {
  const Vec3 postSize{0.13, 2.32, 0.13};
  const Vec3 paneSize{1.34, 1.95, 0.09};
  const Vec3 roofSize{3.34, 0.15, 2.18};
  PieceList list(offset);
  auto fixedPiece = [](Vec3 size, std::optional<Material> material = std::nullopt) {
    PieceOverrides overrides = sized(size, material);
    overrides.kind = BodyKind::fixed;
    return overrides;
  };
  for (const double x : {-1.5, 0.0, 1.5}) {
    list.add(Shape::metal, {x, 1.16, -1}, fixedPiece(postSize));
    list.add(Shape::metal, {x, 1.16, 1}, fixedPiece(postSize));
    if (x < 1) {
      list.add(Shape::glass, {x + 0.75, 1.15, -1}, fixedPiece(paneSize));
      list.add(Shape::glass, {x + 0.75, 1.15, 1}, fixedPiece(paneSize));
    }
  }
  // The roof sits on the posts' tops: its centre is half its thickness above them, not the 2.37 m
  // that would sink it 25 mm into the posts and push the frame apart on the first step.
  const double postTop = postSize.y;
  list.add(Shape::beam, {0, postTop + roofSize.y / 2, 0}, fixedPiece(roofSize, Material::metal));
  return list.take();
}

// --- Bridge: two piers and a deck -----------------------------------------------------------------------

StructureParts buildBridge(Vec3 offset) {
  PieceList list(offset);
  for (const double x : {-2.0, 2.0}) {
    for (int level = 0; level < 3; ++level) {
      list.add(Shape::block, {x, 0.24 + level * 0.48, 0}, sized({1.05, 0.48, 2.3}));
    }
  }
  for (int plank = -2; plank <= 2; ++plank) {
    PieceOverrides overrides = sized({5.6, 0.28, 0.39});
    if (plank == 0) overrides.style = Style::accent;
    list.add(Shape::beam, {0, 1.58, plank * 0.41}, overrides);
  }
  return list.take();
}

// --- Sculpture and balance: nine stacked, slowly twisting slabs ----------------------------------------

StructureParts buildTwistedStack(Shape shape, double baseWidth, Vec3 offset) {
  constexpr std::array kLayerMaterials{Material::metal, Material::stone, Material::concrete};
  PieceList list(offset);
  for (int layer = 0; layer < 9; ++layer) {
    const double width = baseWidth - layer * 0.095;
    PieceOverrides overrides = sized({width, 0.48, width}, kLayerMaterials[layer % 3]);
    overrides.rotation = yawRotation(layer * 0.37);
    if (layer == 3) overrides.style = Style::accent;
    list.add(shape, {std::sin(layer) * 0.15, 0.24 + layer * 0.486, 0}, overrides);
  }
  return list.take();
}

// --- Ceramics: two rows of four vases --------------------------------------------------------------------

StructureParts buildCeramics(Vec3 offset) {
  PieceList list(offset);
  for (int vase = 0; vase < 8; ++vase) {
    PieceOverrides overrides = sized({0.74, 0.86, 0.74}, Material::ceramic);
    if (vase % 3 == 0) overrides.style = Style::accent;
    if (vase % 3 == 1) overrides.style = Style::charcoal;
    const Shape shape = vase % 2 == 0 ? Shape::cylinder : Shape::module;
    list.add(shape, {(vase % 4 - 1.5) * 1.24, 0.43, (vase / 4) * 1.5 - 0.75}, overrides);
  }
  return list.take();
}

// --- Scenarios ---------------------------------------------------------------------------------------

void append(SceneDocument& document, StructureParts parts) {
  std::move(parts.pieces.begin(), parts.pieces.end(), std::back_inserter(document.pieces));
  std::move(parts.bonds.begin(), parts.bonds.end(), std::back_inserter(document.bonds));
}

void addIntroLoosePieces(SceneDocument& document) {
  struct Loose {
    Shape shape;
    Vec3 size;
    Vec3 position;
    std::optional<Style> style;
    double yaw;
  };
  const Loose loose[] = {
      {Shape::block, {1.22, 0.48, 1}, {-2.9, 0.24, 1.42}, Style::charcoal, -0.18},
      {Shape::block, {1.22, 0.22, 1}, {-2.9, 0.59, 1.42}, Style::accent, -0.18},
      {Shape::cube, {0.83, 0.83, 0.83}, {2.68, 0.42, 1.05}, std::nullopt, 0.3},
      {Shape::cube, {0.52, 0.52, 0.52}, {3.45, 0.26, 0.22}, Style::charcoal, 0.32},
      {Shape::sphere, {1.02, 1.02, 1.02}, {-3.06, 0.51, -0.8}, Style::charcoal, 0},
  };
  for (const Loose& piece : loose) {
    PieceOverrides overrides = sized(piece.size);
    overrides.style = piece.style;
    overrides.rotation = yawRotation(piece.yaw);
    document.pieces.push_back(makePiece(piece.shape, piece.position, overrides));
  }
}

void addDominoArc(SceneDocument& document) {
  document.camera = SceneCamera{{10, 8, 13}, {0, 0.45, 0}, CameraMode::orbit};
  constexpr int kPanels = 50;
  for (int panel = 0; panel < kPanels; ++panel) {
    const double t = -0.4 + 4.35 * panel / (kPanels - 1);
    PieceOverrides overrides =
        sized({0.63, 1.12, 0.16}, panel % 4 == 0 ? Material::wood : Material::concrete);
    overrides.rotation = yawRotation(-t);
    if (panel % 7 == 0) overrides.style = Style::accent;
    document.pieces.push_back(
        makePiece(Shape::panel, {5.25 * std::cos(t) - 0.35, 0.56, 5.25 * std::sin(t) - 0.5}, overrides));
  }
}

struct FieldRule {
  int count;
  bool small;   // the rubble's scale range
  bool lifted;  // pieces start in the air
};

FieldRule fieldRule(Scenario scenario) {
  switch (scenario) {
    case Scenario::gravity: return {14, false, true};
    case Scenario::rubble: return {32, true, false};
    default: return {7, false, false};
  }
}

double yawOf(const Piece& piece) { return 2 * std::atan2(piece.rotation.y, piece.rotation.w); }

// Half the width of a yawed piece's footprint seen along the horizontal direction `axis` (unit).
double footprintReach(const Piece& piece, double axisX, double axisZ) {
  const double yaw = yawOf(piece);
  // The piece's own x axis turns to (cos, -sin) and its z axis to (sin, cos) in the xz plane.
  const double alongX = std::fabs(std::cos(yaw) * axisX - std::sin(yaw) * axisZ);
  const double alongZ = std::fabs(std::sin(yaw) * axisX + std::cos(yaw) * axisZ);
  return 0.5 * (piece.size.x * alongX + piece.size.z * alongZ);
}

// Whether the boxes of two pieces yawed about y come closer than `gap`: their heights overlap and no
// edge direction of either footprint separates them.
bool boxesOverlap(const Piece& a, const Piece& b, double gap) {
  if (std::fabs(a.position.y - b.position.y) >= 0.5 * (a.size.y + b.size.y) + gap) return false;
  const double dx = b.position.x - a.position.x;
  const double dz = b.position.z - a.position.z;
  for (const Piece* piece : {&a, &b}) {
    const double yaw = yawOf(*piece);
    const std::array<std::array<double, 2>, 2> axes{
        {{std::cos(yaw), -std::sin(yaw)}, {std::sin(yaw), std::cos(yaw)}}};
    for (const auto& axis : axes) {
      const double apart = std::fabs(dx * axis[0] + dz * axis[1]);
      if (apart >= footprintReach(a, axis[0], axis[1]) + footprintReach(b, axis[0], axis[1]) + gap)
        return false;
    }
  }
  return true;
}

// The field spaces pieces 1.4 m apart along x, yet a scaled ramp reaches 2.4 m: neighbours can start
// inside one another and burst apart on the first step. Each piece that would overlap an earlier one
// is slid along x, away from the middle of its row, until its box clears every earlier piece by a small
// gap. Pieces that fit keep their places exactly, and the result is the same on every build.
void separateField(std::span<Piece> field, int rowLength) {
  constexpr double kGap = 0.02;
  for (std::size_t i = 1; i < field.size(); ++i) {
    const double direction = static_cast<int>(i) % rowLength >= rowLength / 2 ? 1 : -1;
    const double reach = footprintReach(field[i], 1, 0);
    for (bool moved = true; moved;) {
      moved = false;
      for (std::size_t j = 0; j < i; ++j) {
        if (!boxesOverlap(field[i], field[j], kGap)) continue;
        // Slide outwards past the piece in the way, a gap beyond the one tested so that rounding cannot
        // leave the two touching. The slide only ever goes outwards, so each earlier piece stops the
        // piece at most once and the loop ends.
        const double past =
            field[j].position.x + direction * (footprintReach(field[j], 1, 0) + reach + 2 * kGap);
        field[i].position.x =
            direction > 0 ? std::max(field[i].position.x, past) : std::min(field[i].position.x, past);
        moved = true;
      }
    }
  }
}

void addSeededField(SceneDocument& document, Scenario scenario) {
  constexpr std::array kFieldShapes{Shape::rock, Shape::sphere, Shape::metal, Shape::brick,
                                    Shape::cube, Shape::module, Shape::ramp};
  constexpr int kRowLength = 7;
  const FieldRule rule = fieldRule(scenario);
  SeededRandom random(keyOf(scenario));
  const std::size_t first = document.pieces.size();
  for (int i = 0; i < rule.count; ++i) {
    const Shape shape = kFieldShapes[i % kRowLength];
    const double scale = rule.small ? 0.28 + random.next() * 0.55 : 0.9 + random.next() * 0.45;
    const Vec3 size = shapeDefaults(shape).size * scale;
    const double lift = rule.lifted ? random.next() * 4 : 0;
    const Vec3 position{(i % kRowLength - 3) * 1.4, size.y / 2 + lift, (i / kRowLength - 1) * 1.45};
    PieceOverrides overrides = sized(size);
    overrides.rotation = yawRotation(random.next() * 6);
    if (i % 6 == 0) overrides.style = Style::accent;
    document.pieces.push_back(makePiece(shape, position, overrides));
  }
  separateField(std::span<Piece>(document.pieces).subspan(first), kRowLength);
}

}  // namespace

std::span<const Scenario> scenarioCatalogue() { return kScenarios; }
std::span<const Structure> structureCatalogue() { return kStructures; }

std::string_view keyOf(Scenario scenario) { return kScenarioKeys[static_cast<std::size_t>(scenario)]; }
std::string_view keyOf(Structure structure) { return kStructureKeys[static_cast<std::size_t>(structure)]; }
std::string_view scenarioNameKey(Scenario scenario) {
  return kScenarioNameKeys[static_cast<std::size_t>(scenario)];
}

std::optional<Scenario> parseScenario(std::string_view key) {
  const auto found = std::find(kScenarioKeys.begin(), kScenarioKeys.end(), key);
  if (found == kScenarioKeys.end()) return std::nullopt;
  return kScenarios[static_cast<std::size_t>(found - kScenarioKeys.begin())];
}

std::optional<Structure> parseStructure(std::string_view key) {
  const auto found = std::find(kStructureKeys.begin(), kStructureKeys.end(), key);
  if (found == kStructureKeys.end()) return std::nullopt;
  return kStructures[static_cast<std::size_t>(found - kStructureKeys.begin())];
}

StructureParts makeStructure(Structure structure, Vec3 offset) {
  switch (structure) {
    case Structure::tower:
      return buildTower({10, 0.48, Shape::block, {2.66, 0.48, 0.817}, Material::concrete, 0.84, 11, true},
                        offset);
    case Structure::woodTower:
      return buildTower({13, 0.27, Shape::beam, {1.72, 0.27, 0.51}, Material::wood, 0.53, 7, false}, offset);
    case Structure::wall: return buildWall(8, Shape::brick, Material::brick, false, offset);
    case Structure::dominoWall: return buildWall(5, Shape::block, Material::concrete, true, offset);
    case Structure::pavilion: return buildPavilion(offset);
    case Structure::bridge: return buildBridge(offset);
    case Structure::sculpture: return buildTwistedStack(Shape::module, 1.95, offset);
    case Structure::balance: return buildTwistedStack(Shape::cube, 1.6, offset);
    case Structure::ceramics: return buildCeramics(offset);
  }
  return {};
}

SceneDocument makeScene(Scenario scenario, std::string_view name) {
  SceneDocument document;
  document.id = newId();
  document.name = std::string(name);
  switch (scenario) {
    case Scenario::intro:
      append(document, makeStructure(Structure::tower));
      addIntroLoosePieces(document);
      break;
    case Scenario::wood: append(document, makeStructure(Structure::woodTower)); break;
    case Scenario::glass: {
      append(document, makeStructure(Structure::pavilion));
      document.pieces.push_back(makePiece(Shape::sphere, {2.8, 0.46, 2.8}));
      break;
    }
    case Scenario::domino: addDominoArc(document); break;
    case Scenario::collision:
      document.environment = Environment::outdoor;
      addSeededField(document, scenario);
      break;
    case Scenario::gravity:
      document.environment = Environment::white;
      document.gravity = 1.9;
      addSeededField(document, scenario);
      break;
    case Scenario::rubble:
      document.environment = Environment::night;
      addSeededField(document, scenario);
      break;
    case Scenario::empty: break;
  }
  return document;
}

}  // namespace molvar
