#pragma once
#include "platform/physics/Collider.h"

namespace arc {

// A ball of `radius` around `center`, scaled by the node's largest axis.
class SphereCollider : public Collider {
  ARC_COMPONENT(SphereCollider)
 public:
  Vec3 centerOffset{0};
  float radius = 0.5f;

  void reflect(Reflector& r) override;
  std::unique_ptr<btConvexShape> buildShape() const override;
  ShapeKey shapeKey() const override;
  float volume() const override;
  float scaledRadius() const;

 protected:
  Vec3 center() const override { return centerOffset; }
  Vec3 closestPointLocal(const Vec3& p) const override;
};

}  // namespace arc
