// Cutting a convex body's faces by a plane and closing the cut with a cap.
#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "fracture/cell_fracture.h"
#include "fracture/polygon_set.h"
#include "fracture/shape_geometry.h"

namespace molvar {
namespace {

// Below |n.y| of this the cap's reference axis is y; closer to vertical it is x.
constexpr double kCapAxisSwitch = 0.9;

// The crossing of the edge (inside, outside) with the plane, always taken from the inside corner, so
// that the two faces sharing an edge get the very same point.
Vec3 crossing(const Vec3& inside, double insideDistance, const Vec3& outside, double outsideDistance) {
  const double t = insideDistance / (insideDistance - outsideDistance);
  return inside + (outside - inside) * t;
}

// addUniquePoint into the cap, noting when a point is merged into another that it is not identical to.
void addCapPoint(ClipScratch& scratch, const Vec3& point) {
  constexpr double kToleranceSquared = kPointTolerance * kPointTolerance;
  for (const Vec3& p : scratch.cap) {
    // Most points are far apart along x already; the full distance is needed only for the rest.
    if (!(std::abs(p.x - point.x) < kPointTolerance)) continue;
    const Vec3 d = p - point;
    if (glm::dot(d, d) < kToleranceSquared) {
      if (p != point) scratch.tolerated = true;
      return;
    }
  }
  scratch.cap.push_back(point);
}

// Orders the cap corners counter-clockwise about the normal, seen from the side it points to.
void appendCap(PolygonSet& out, const Vec3& normal, ClipScratch& scratch) {
  const std::vector<Vec3>& cap = scratch.cap;
  Vec3 mean{0, 0, 0};
  for (const Vec3& p : cap) mean += p;
  mean /= static_cast<double>(cap.size());
  const Vec3 reference = std::abs(normal.y) < kCapAxisSwitch ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  const Vec3 e1 = glm::normalize(glm::cross(reference, normal));
  const Vec3 e2 = glm::cross(normal, e1);
  auto& order = scratch.capOrder;
  order.clear();
  for (std::uint32_t i = 0; i < cap.size(); ++i) {
    const Vec3& p = cap[i];
    order.emplace_back(std::atan2(glm::dot(e2, p) - glm::dot(e2, mean), glm::dot(e1, p) - glm::dot(e1, mean)),
                       i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  out.faces.push_back(
      {static_cast<std::uint32_t>(out.points.size()), static_cast<std::uint32_t>(cap.size()), true});
  for (const auto& [angle, index] : order) out.points.push_back(cap[index]);
}

}  // namespace

bool clipPolygonSet(const PolygonSet& in, const Vec3& normal, double offset, PolygonSet& out,
                    ClipScratch& scratch) {
  constexpr double eps = kPointTolerance;
  auto& distance = scratch.distances;
  distance.resize(in.points.size());
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (std::size_t i = 0; i < in.points.size(); ++i) {
    distance[i] = glm::dot(normal, in.points[i]) - offset;
    lowest = std::min(lowest, distance[i]);
    highest = std::max(highest, distance[i]);
  }
  // Nothing beyond the plane: corners on it would otherwise raise a cap over a face the cell already
  // has, covering it twice.
  if (highest <= eps) return false;
  out.clear();
  // Nothing strictly inside: what is left is flat and holds no volume.
  if (lowest >= -eps) return true;

  scratch.cap.clear();
  for (const PolygonSet::Face& face : in.faces) {
    const auto start = static_cast<std::uint32_t>(out.points.size());
    for (std::uint32_t k = 0; k < face.count; ++k) {
      const std::uint32_t a = face.start + k;
      const std::uint32_t b = face.start + (k + 1 == face.count ? 0 : k + 1);
      const double da = distance[a], db = distance[b];
      if (da <= eps) out.points.push_back(in.points[a]);
      if (da < -eps && db > eps) {
        const Vec3 x = crossing(in.points[a], da, in.points[b], db);
        out.points.push_back(x);
        addCapPoint(scratch, x);
      } else if (da > eps && db < -eps) {
        const Vec3 x = crossing(in.points[b], db, in.points[a], da);
        out.points.push_back(x);
        addCapPoint(scratch, x);
      } else if (std::abs(da) <= eps) {
        scratch.tolerated = true;
        addCapPoint(scratch, in.points[a]);
      }
    }
    const auto kept = static_cast<std::uint32_t>(out.points.size()) - start;
    if (kept >= 3) {
      out.faces.push_back({start, kept, face.interior});
    } else {
      out.points.resize(start);
    }
  }
  if (scratch.cap.size() >= 3) appendCap(out, normal, scratch);
  return true;
}

std::vector<FacePolygon> clipPolygons(const std::vector<FacePolygon>& polygons, const Vec3& normal,
                                      double offset) {
  const PolygonSet in = toPolygonSet(polygons);
  PolygonSet out;
  ClipScratch scratch;
  return clipPolygonSet(in, normal, offset, out, scratch) ? toFacePolygons(out) : polygons;
}

}  // namespace molvar
