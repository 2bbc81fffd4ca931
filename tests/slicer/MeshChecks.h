#pragma once
// Shared checks for the slicer tests: meshes built for the table, and watertightness judged on
// welded positions (the procedural primitives duplicate vertices along seams and at poles).
#include <string>

#include "platform/core/Mesh.h"

namespace arc::test {

// An L-shaped prism: the L (0,0)-(2,0)-(2,1)-(1,1)-(1,2)-(0,2) in x/y, 1 m deep in z.
Mesh lShape();

// Empty when every welded edge is used once in each direction (closed and consistently wound);
// otherwise a description of the first open edge. Points closer than `weld` are one point.
std::string openEdges(const Mesh& mesh, float weld);

// The largest distance of a vertex to the wrong side of the plane (0 when all are on `side`).
float wrongSideDistance(const Mesh& mesh, const Plane& plane, int side);

}  // namespace arc::test
