#pragma once
#include "platform/physics/Collider.h"

namespace arc {

// A capsule `height` long overall (end caps included) along axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
  ARC_COMPONENT(CapsuleCollider)
 public:
  Vec3 centerOffset{0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  void reflect(Reflector& r) override;
  std::unique_ptr<btConvexShape> buildShape() const override;
  ShapeKey shapeKey() const override;
  float volume() const override;
  float scaledRadius() const;
  float scaledHeight() const;  // overall, at least two radii

 protected:
  Vec3 center() const override { return centerOffset; }
  Quat axisRotation() const override;
  Vec3 closestPointLocal(const Vec3& p) const override;
};

}  // namespace arc
