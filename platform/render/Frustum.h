#pragma once
// What a camera can see: the six planes of its view volume, and bounding spheres to test.
#include <array>

#include "platform/core/Mesh.h"
#include "platform/math/Math.h"

namespace arc {

struct Sphere {
  Vec3 center{0};
  float radius = 0;
};

// The sphere around a mesh's bounding box (its own space).
Sphere boundingSphere(const Mesh& mesh);
// A sphere carried by a transform; the radius grows with the largest axis scale.
Sphere transformSphere(const Sphere& s, const Mat4& m);

class Frustum {
 public:
  explicit Frustum(const Mat4& viewProjection);
  // False only when the sphere lies wholly outside one of the planes.
  bool sees(const Sphere& s) const;

 private:
  std::array<Vec4, 6> planes_;  // xyz inward normal, w offset
};

}  // namespace arc
