// random, shape and fracture: the seeded generator, shape outlines and meshes, and shard cuts.
#include <charconv>
#include <iomanip>
#include <iostream>
#include <limits>

#include "base/seeded_random.h"
#include "command.h"
#include "fracture/cell_fracture.h"
#include "fracture/shape_geometry.h"
#include "scene/scene_json.h"

namespace molvar::cli {
namespace {

// Largest N that random accepts. The lower bound passed with it is 0, which prints nothing and
// still succeeds.
constexpr long long kMostRandomValues = 10'000'000;

// Takes three neighbouring words from `first` on: shape passes 1 because its key comes before
// them, fracture passes 2 because a seed and a shape do. A zero or negative axis ends in a
// UsageError that quotes the word as typed.
Vec3 parseSize(Arguments args, std::size_t first) {
  const Vec3 size = parseVec3(args, first, "size");
  const char* axes[] = {"x", "y", "z"};
  for (int axis = 0; axis < 3; ++axis) {
    // Written as a negated test so that NaN, which is not greater than 0 either, is rejected too.
    if (!(size[axis] > 0)) {
      throw UsageError("size " + std::string(axes[axis]) + " must be positive: '" + args[first + axis] + "'");
    }
  }
  return size;
}

// The float's shortest decimal form, so that the text reads back as the same float.
double shortestDecimal(float value) {
  char text[32];
  // to_chars adds no terminating null, so the returned end pointer is what bounds the text for
  // from_chars. The shortest form of a float fits well inside 32 characters. For 0.1f the text is
  // 0.1 and the result is the double 0.1, where plain widening would print as 0.10000000149011612.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double result = 0;
  std::from_chars(text, end, result);
  return result;
}

OrderedJson meshSummary(const Mesh& mesh) {
  // Starting from an explicit array makes a mesh without groups print [] and not null.
  OrderedJson groups = OrderedJson::array();
  for (const DrawGroup& group : mesh.groups)
    groups.push_back({{"start", group.start}, {"count", group.count}});
  return {{"vertices", mesh.vertices.size()}, {"indices", mesh.indices.size()}, {"groups", groups}};
}

const CommandRegistration randomCommand{{
    "random",
    "SEED N",
    "print the first N values of the seeded generator, one per line, to 17 significant digits",
    {{{"SEED", "any text"}, {"N", "how many values"}}, {}},
    [](const CommandLine& line, std::ostream& out) {
      const Arguments args = line.words();
      const long long count = parseInteger(args[1], "N", 0, kMostRandomValues);
      SeededRandom random(args[0]);
      // max_digits10 is 17 for a double, enough for each printed value to read back as the same
      // double.
      out << std::setprecision(std::numeric_limits<double>::max_digits10);
      for (long long i = 0; i < count; ++i) out << random.next() << '\n';
      return 0;
    },
}};

const CommandRegistration shapeCommand{{
    "shape",
    "KEY X Y Z",
    "print a shape's outline points at a size and its mesh's vertex, index and group counts as JSON",
    {{{"KEY", "the shape"}, {"X", "the size (m)"}, {"Y", ""}, {"Z", ""}}, {}},
    [](const CommandLine& line, std::ostream& out) {
      const Arguments args = line.words();
      const Shape shape = parseShapeArgument(args[0]);
      const Vec3 size = parseSize(args, 1);
      const std::vector<Vec3> outline = shapeOutline(shape, size);
      OrderedJson points = OrderedJson::array();
      for (const Vec3& p : outline) points.push_back(toJson(p));
      // hullPolygons turns the outline's own points into the polygons of the mesh, so the printed
      // points and the mesh counts belong together.
      const Mesh mesh = buildPolygonMesh(hullPolygons(outline), {0, 0, 0}, size, shape);
      const OrderedJson json{
          {"shape", keyOf(shape)}, {"size", toJson(size)}, {"outline", points}, {"mesh", meshSummary(mesh)}};
      out << json.dump(2) << '\n';
      return 0;
    },
}};

const CommandRegistration fractureCommand{{
    "fracture",
    "SEED SHAPE X Y Z MATERIAL",
    "print the shards that a piece of that id, shape, size and material breaks into, as JSON",
    {{{"SEED", "the piece's id"},
      {"SHAPE", "the shape"},
      {"X", "the size (m)"},
      {"Y", ""},
      {"Z", ""},
      {"MATERIAL", "the material"}},
     {}},
    [](const CommandLine& line, std::ostream& out) {
      const Arguments args = line.words();
      const Shape shape = parseShapeArgument(args[1]);
      const Vec3 size = parseSize(args, 2);
      const Material material = parseMaterialArgument(args[5]);
      OrderedJson shards = OrderedJson::array();
      // The seed goes in as the raw word, and the shards are printed in the order in which
      // fractureShards returns them.
      for (const Shard& shard : fractureShards(args[0], shape, size, material)) {
        OrderedJson vertices = OrderedJson::array();
        // The vertex values are floats. Going through shortestDecimal keeps the extra digits of a
        // float-to-double conversion out of the JSON.
        for (float value : shard.vertices) vertices.push_back(shortestDecimal(value));
        shards.push_back({{"center", toJson(shard.center)},
                          {"size", toJson(shard.size)},
                          {"mesh", meshSummary(*shard.geometry)},
                          {"vertices", vertices}});
      }
      const OrderedJson json{{"seed", args[0]},
                             {"shape", keyOf(shape)},
                             {"size", toJson(size)},
                             {"material", keyOf(material)},
                             {"shards", shards}};
      out << json.dump(2) << '\n';
      return 0;
    },
}};

}  // namespace
}  // namespace molvar::cli
