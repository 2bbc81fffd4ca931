#pragma once
#include "platform/physics/Collider.h"

namespace arc {

// The convex hull of the mesh in the node's MeshFilter, with the node's scale.
class MeshCollider : public Collider {
  ARC_COMPONENT(MeshCollider)
 public:
  std::unique_ptr<btConvexShape> buildShape() const override;
  ShapeKey shapeKey() const override;
  float volume() const override;

 protected:
  Vec3 closestPointLocal(const Vec3& p) const override;
};

}  // namespace arc
