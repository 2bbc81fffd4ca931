/*
 * Supports culling by bounding sphere: a mesh's box becomes a sphere, a matrix carries it into
 * another space, and the frustum tests it against six planes.
 */
#include "platform/render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace arc {

Sphere boundingSphere(const Mesh& mesh) {
  if (mesh.positions.empty()) return {};
  const Bounds b = mesh.bounds();
  return {b.center(), glm::length(b.size()) * 0.5f};
}

Sphere transformSphere(const Sphere& s, const Mat4& m) {
  const float sx = glm::length(Vec3(m[0])), sy = glm::length(Vec3(m[1])),
              sz = glm::length(Vec3(m[2]));
  return {transformPoint(m, s.center), s.radius * std::max({sx, sy, sz})};
}

// Planes from the rows of the view-projection (clip space x, y, z within ±w).
Frustum::Frustum(const Mat4& vp) {
  auto row = [&vp](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : planes_) {
    // Unit normals make the dot product in sees() a true distance, comparable with the radius.
    const float n = glm::length(Vec3(p));
    if (n > 0) p /= n;
  }
}

// A sphere near a corner can lie outside the volume and still pass all six planes.
bool Frustum::sees(const Sphere& s) const {
  for (const Vec4& p : planes_)
    if (glm::dot(Vec3(p), s.center) + p.w < -s.radius) return false;
  return true;
}

}  // namespace arc
