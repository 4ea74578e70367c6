#include "physics/support.h"

#include <algorithm>

namespace molvar {
namespace {

// Twice the signed area of o, p, q on the plane across gravity: positive when they turn left.
btScalar turn(const btVector3& o, const btVector3& p, const btVector3& q) {
  return (p.x() - o.x()) * (q.z() - o.z()) - (p.z() - o.z()) * (q.x() - o.x());
}

}  // namespace

bool centreOverPoints(const btVector3& centre, std::vector<btVector3>& points, btScalar inset,
                      std::vector<btVector3>& scratch) {
  if (points.size() < 3) return false;
  std::vector<btVector3>& sorted = points;
  std::sort(sorted.begin(), sorted.end(), [](const btVector3& p, const btVector3& q) {
    return p.x() < q.x() || (p.x() == q.x() && p.z() < q.z());
  });
  // The convex hull by the monotone chain, counter-clockwise, its first corner repeated at the end.
  scratch.assign(2 * sorted.size(), btVector3(0, 0, 0));
  std::size_t k = 0;
  for (const btVector3& p : sorted) {
    while (k >= 2 && turn(scratch[k - 2], scratch[k - 1], p) <= 0) --k;
    scratch[k++] = p;
  }
  for (std::size_t i = sorted.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(scratch[k - 2], scratch[k - 1], sorted[i]) <= 0) --k;
    scratch[k++] = sorted[i];
  }
  if (k < 4) return false;  // fewer than three corners: a point or a line
  for (std::size_t i = 0; i + 1 < k; ++i) {
    const btVector3 edge = scratch[i + 1] - scratch[i];
    const btScalar length = btVector3(edge.x(), 0, edge.z()).length();
    if (!(length > 0)) continue;
    if (turn(scratch[i], scratch[i + 1], centre) / length < inset) return false;
  }
  return true;
}

}  // namespace molvar
