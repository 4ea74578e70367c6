// Quickhull in double precision. Each face keeps the points that lie outside it; the farthest of them
// is added next, so the hull grows from its most extreme points and near-coplanar points meet a hull
// that already spans them. A point counts as outside a face only beyond a tolerance relative to the
// coordinates' scale, so points on a face (the many coplanar corners of a bevelled box) are dropped
// rather than turned into slivers.
#include "fracture/convex_hull.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>

#include "base/seeded_random.h"

namespace molvar {
namespace {

// A hull is accepted when no point stands above a face by more than this many tolerances (or shakes).
constexpr double kEnclosingSlack = 10;

// Points scattered about a plane by about the tolerance can leave the hull unsettled, which the
// builder detects. It then tries coarser tolerances, which count such points as lying in the plane;
// then shakes the points (seeded, so the same on every run) by far more than the tolerance, so that
// no four lie nearly in one plane, keeping the shaken hull's triangles if they also bound the points
// as given; and last the coarsest tolerances. Every attempt bounds the points more loosely than the
// one before.
// Tolerances are relative to the sum of the largest absolute coordinates; the finest is far above the
// rounding of a plane distance and far below any feature of a piece.
struct Attempt {
  double tolerance;  // relative to the coordinates' scale
  double shake;      // likewise; zero for none
};
constexpr Attempt kAttempts[] = {{1e-10, 0},    {1e-9, 0}, {1e-8, 0}, {1e-10, 1e-7},
                                 {1e-10, 1e-6}, {1e-7, 0}, {1e-6, 0}};
constexpr int kNoFace = -1;

struct Face {
  std::array<std::uint32_t, 3> corners{};
  std::array<int, 3> neighbors{kNoFace, kNoFace, kNoFace};  // across the edge corners[k] -> corners[k+1]
  Vec3 normal{0, 0, 0};
  double offset = 0;
  std::vector<std::uint32_t> outside;
  bool alive = true;
  int visitedBy = -1;  // the eye point that last looked at this face
  bool visible = false;
};

struct HorizonEdge {
  std::uint32_t from;
  std::uint32_t to;
  int beyond;   // the face on the other side, which stays
  int removed;  // the visible face this edge belonged to
};

class HullBuilder {
 public:
  HullBuilder(const std::vector<Vec3>& points, double tolerance) : points_(points), tolerance_(tolerance) {}

  // Nothing when the hull could not be built soundly at this tolerance; no triangles when the points
  // are flat within it.
  std::optional<std::vector<HullTriangle>> build() {
    if (points_.size() < 4 || !buildSimplex()) return std::vector<HullTriangle>{};
    startFaceOf_.assign(points_.size(), kNoFace);
    endFaceOf_.assign(points_.size(), kNoFace);
    for (int eye = 0;; ++eye) {
      const int face = faceWithOutsidePoints();
      if (face == kNoFace) break;
      if (!addPoint(face, farthestOutsidePoint(faces_[face]), eye)) return std::nullopt;
    }
    if (!enclosesEveryPoint()) return std::nullopt;
    std::vector<HullTriangle> triangles;
    for (const Face& face : faces_) {
      if (face.alive) triangles.push_back(face.corners);
    }
    return triangles;
  }

 private:
  double distance(const Face& face, std::uint32_t point) const {
    return glm::dot(face.normal, points_[point]) - face.offset;
  }

  // False when the corners are (nearly) on one line.
  bool setPlane(Face& face) const {
    const Vec3& a = points_[face.corners[0]];
    const Vec3 cross = glm::cross(points_[face.corners[1]] - a, points_[face.corners[2]] - a);
    const double length = glm::length(cross);
    if (!(length > tolerance_ * glm::length(points_[face.corners[1]] - a))) return false;
    face.normal = cross / length;
    face.offset = glm::dot(face.normal, a);
    return true;
  }

  std::uint32_t farthestFromLine(std::uint32_t a, std::uint32_t b, double& best) const {
    const Vec3 direction = glm::normalize(points_[b] - points_[a]);
    std::uint32_t found = a;
    best = -1;
    for (std::uint32_t i = 0; i < points_.size(); ++i) {
      const double d = glm::length(glm::cross(points_[i] - points_[a], direction));
      if (d > best) best = d, found = i;
    }
    return found;
  }

  bool buildSimplex() {
    // The farthest pair among the six axis-extreme points spans the set well.
    std::array<std::uint32_t, 6> extremes{};
    for (std::uint32_t i = 0; i < points_.size(); ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        if (points_[i][axis] < points_[extremes[2 * axis]][axis]) extremes[2 * axis] = i;
        if (points_[i][axis] > points_[extremes[2 * axis + 1]][axis]) extremes[2 * axis + 1] = i;
      }
    }
    std::uint32_t a = 0, b = 0;
    double widest = -1;
    for (std::uint32_t i : extremes) {
      for (std::uint32_t j : extremes) {
        const double d = glm::length(points_[i] - points_[j]);
        if (d > widest) widest = d, a = i, b = j;
      }
    }
    if (!(widest > tolerance_)) return false;
    double lineDistance = 0;
    const std::uint32_t c = farthestFromLine(a, b, lineDistance);
    if (!(lineDistance > tolerance_)) return false;
    const Vec3 normal = glm::normalize(glm::cross(points_[b] - points_[a], points_[c] - points_[a]));
    std::uint32_t d = a;
    double planeDistance = 0;
    for (std::uint32_t i = 0; i < points_.size(); ++i) {
      const double t = std::abs(glm::dot(normal, points_[i] - points_[a]));
      if (t > planeDistance) planeDistance = t, d = i;
    }
    if (!(planeDistance > tolerance_)) return false;

    const std::array<std::array<std::uint32_t, 4>, 4> tetra{
        {{a, b, c, d}, {a, b, d, c}, {a, c, d, b}, {b, c, d, a}}};
    for (const auto& [p, q, r, opposite] : tetra) {
      Face face;
      face.corners = {p, q, r};
      setPlane(face);
      if (distance(face, opposite) > 0) {
        std::swap(face.corners[1], face.corners[2]);
        setPlane(face);
      }
      faces_.push_back(std::move(face));
    }
    linkSimplex();
    for (std::uint32_t i = 0; i < points_.size(); ++i) {
      if (i == a || i == b || i == c || i == d) continue;
      for (Face& face : faces_) {
        if (distance(face, i) > tolerance_) {
          face.outside.push_back(i);
          break;
        }
      }
    }
    return true;
  }

  void linkSimplex() {
    for (int f = 0; f < 4; ++f) {
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t from = faces_[f].corners[k], to = faces_[f].corners[(k + 1) % 3];
        for (int g = 0; g < 4; ++g) {
          for (int m = 0; m < 3; ++m) {
            if (faces_[g].corners[m] == to && faces_[g].corners[(m + 1) % 3] == from)
              faces_[f].neighbors[k] = g;
          }
        }
      }
    }
  }

  int faceWithOutsidePoints() const {
    for (std::size_t f = 0; f < faces_.size(); ++f) {
      if (faces_[f].alive && !faces_[f].outside.empty()) return static_cast<int>(f);
    }
    return kNoFace;
  }

  std::uint32_t farthestOutsidePoint(const Face& face) const {
    std::uint32_t found = face.outside.front();
    double best = -std::numeric_limits<double>::infinity();
    for (std::uint32_t p : face.outside) {
      const double d = distance(face, p);
      if (d > best) best = d, found = p;
    }
    return found;
  }

  // The faces that see the eye, grown from `start` across neighbours so that they form one patch.
  void collectVisible(int start, std::uint32_t eye, int stamp) {
    visible_.clear();
    faces_[start].visitedBy = stamp;
    faces_[start].visible = true;
    visible_.push_back(start);
    for (std::size_t i = 0; i < visible_.size(); ++i) {
      for (int neighbor : faces_[visible_[i]].neighbors) {
        Face& next = faces_[neighbor];
        if (next.visitedBy == stamp) continue;
        next.visitedBy = stamp;
        if (distance(next, eye) > tolerance_) {
          next.visible = true;
          visible_.push_back(neighbor);
        }
      }
    }
  }

  // The patch's boundary must be one simple loop; with a near-degenerate eye it may not be, and the
  // eye is then dropped (it lies within the tolerance of the hull anyway).
  bool collectHorizon() {
    horizon_.clear();
    bool simple = true;
    for (int f : visible_) {
      const Face& face = faces_[f];
      for (int k = 0; k < 3; ++k) {
        if (faces_[face.neighbors[k]].visible) continue;
        const HorizonEdge edge{face.corners[k], face.corners[(k + 1) % 3], face.neighbors[k], f};
        if (startFaceOf_[edge.from] != kNoFace || endFaceOf_[edge.to] != kNoFace) simple = false;
        startFaceOf_[edge.from] = static_cast<int>(horizon_.size());
        endFaceOf_[edge.to] = static_cast<int>(horizon_.size());
        horizon_.push_back(edge);
      }
    }
    for (const HorizonEdge& edge : horizon_) {
      if (startFaceOf_[edge.to] == kNoFace) simple = false;
    }
    return simple && horizon_.size() >= 3;
  }

  void clearHorizonMarks() {
    for (const HorizonEdge& edge : horizon_) {
      startFaceOf_[edge.from] = kNoFace;
      endFaceOf_[edge.to] = kNoFace;
    }
  }

  // Points that the tolerance let go may stand a little above the faces that replaced the ones they
  // were tested against, but never by much more than the tolerance.
  bool enclosesEveryPoint() const {
    for (const Face& face : faces_) {
      if (!face.alive) continue;
      for (std::uint32_t p = 0; p < points_.size(); ++p) {
        if (distance(face, p) > kEnclosingSlack * tolerance_) return false;
      }
    }
    return true;
  }

  // False when the eye meets the hull in a way that the tolerance cannot settle: the faces it sees do
  // not form one patch with a simple rim, or a new face would be a sliver.
  bool addPoint(int start, std::uint32_t eye, int stamp) {
    collectVisible(start, eye, stamp);
    if (!collectHorizon()) return false;
    newFaces_.clear();
    for (const HorizonEdge& edge : horizon_) {
      Face face;
      face.corners = {edge.from, edge.to, eye};
      if (!setPlane(face)) return false;
      newFaces_.push_back(std::move(face));
    }

    const int first = static_cast<int>(faces_.size());
    for (std::size_t i = 0; i < horizon_.size(); ++i) {
      const HorizonEdge& edge = horizon_[i];
      Face& face = newFaces_[i];
      const int self = first + static_cast<int>(i);
      face.neighbors[0] = edge.beyond;
      face.neighbors[1] = first + startFaceOf_[edge.to];
      face.neighbors[2] = first + endFaceOf_[edge.from];
      for (int& back : faces_[edge.beyond].neighbors) {
        if (back == edge.removed) back = self;
      }
    }
    clearHorizonMarks();
    for (Face& face : newFaces_) faces_.push_back(std::move(face));

    for (int f : visible_) faces_[f].alive = false;
    for (int f : visible_) {
      std::vector<std::uint32_t> outside = std::move(faces_[f].outside);
      faces_[f].outside.clear();
      for (std::uint32_t p : outside) {
        if (p != eye) reassign(p, first);
      }
    }
    return true;
  }

  // A point of a removed face goes to a new face that it lies outside, or, when the tolerance has left
  // it outside none of them, to any face it still lies outside; only a point inside every face is done.
  void reassign(std::uint32_t point, std::size_t firstNewFace) {
    for (std::size_t f = firstNewFace; f < faces_.size(); ++f) {
      if (distance(faces_[f], point) > tolerance_) return faces_[f].outside.push_back(point);
    }
    for (std::size_t f = 0; f < firstNewFace; ++f) {
      if (faces_[f].alive && distance(faces_[f], point) > tolerance_)
        return faces_[f].outside.push_back(point);
    }
  }

  const std::vector<Vec3>& points_;
  const double tolerance_;
  std::vector<Face> faces_;
  std::vector<int> visible_;
  std::vector<HorizonEdge> horizon_;
  std::vector<Face> newFaces_;
  std::vector<int> startFaceOf_;  // per point: the horizon edge that starts there
  std::vector<int> endFaceOf_;    // per point: the horizon edge that ends there
};

// Whether every point lies below the plane of every triangle (through the points themselves) within
// the slack.
bool enclosesWithin(const std::vector<Vec3>& points, const std::vector<HullTriangle>& triangles,
                    double slack) {
  for (const HullTriangle& t : triangles) {
    const Vec3& a = points[t[0]];
    const Vec3 cross = glm::cross(points[t[1]] - a, points[t[2]] - a);
    const double length = glm::length(cross);
    if (!(length > 0)) return false;
    const Vec3 normal = cross / length;
    for (const Vec3& p : points) {
      if (glm::dot(normal, p - a) > slack) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<HullTriangle> convexHullTriangles(const std::vector<Vec3>& points) {
  Vec3 extent{0, 0, 0};
  for (const Vec3& p : points) extent = glm::max(extent, glm::abs(p));
  const double scale = extent.x + extent.y + extent.z;
  for (const Attempt& attempt : kAttempts) {
    const double tolerance = attempt.tolerance * scale;
    if (attempt.shake == 0) {
      if (auto triangles = HullBuilder(points, tolerance).build()) return std::move(*triangles);
      continue;
    }
    const double shake = attempt.shake * scale;
    SeededRandom random("hull");
    std::vector<Vec3> shaken = points;
    for (Vec3& p : shaken)
      p += Vec3{random.next() - 0.5, random.next() - 0.5, random.next() - 0.5} * (2 * shake);
    const auto triangles = HullBuilder(shaken, tolerance).build();
    if (triangles && !triangles->empty() && enclosesWithin(points, *triangles, kEnclosingSlack * shake)) {
      return *triangles;
    }
  }
  return {};
}

}  // namespace molvar
