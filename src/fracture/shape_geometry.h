// Convex outlines of the shapes, their hulls, and the cached whole-shape meshes.
#pragma once

#include <memory>
#include <vector>

#include "fracture/mesh.h"
#include "scene/types.h"

namespace molvar {

// The outline points of a shape at a size, in the piece's local frame (centred, own axes).
std::vector<Vec3> shapeOutline(Shape shape, Vec3 size);

// Appends `point` unless a point of `points` lies closer than kPointTolerance.
void addUniquePoint(std::vector<Vec3>& points, const Vec3& point);

// The outer triangles of the points' convex hull, each counter-clockwise seen from outside;
// fewer than four points, or points all in one plane, give none.
std::vector<FacePolygon> hullPolygons(const std::vector<Vec3>& points);

// The mesh of a convex body given by its faces, centred on `center`. `sourceSize` and `shape` are the
// piece's own, so that a shard's outer faces continue the texture of the piece it was cut from.
Mesh buildPolygonMesh(const std::vector<FacePolygon>& polygons, const Vec3& center, const Vec3& sourceSize,
                      Shape shape);

// The whole-shape mesh of a shape and exact size, built once and shared until clearShapeGeometry.
// The same entry keeps the outline's hull faces that fractureShards cuts from; both are safe to ask
// for from several threads.
std::shared_ptr<const Mesh> shapeGeometry(Shape shape, Vec3 size);
void clearShapeGeometry();

}  // namespace molvar
