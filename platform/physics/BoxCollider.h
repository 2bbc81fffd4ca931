/*
 * Declares a box collider whose shape, volume and nearest point all rest on halfExtents().
 */
#pragma once
#include "platform/physics/Collider.h"

namespace arc {

// A box of `size` (node units) around `center`.
class BoxCollider : public Collider {
  ARC_COMPONENT(BoxCollider)
 public:
  Vec3 centerOffset{0};
  Vec3 size{1};

  void reflect(Reflector& r) override;
  std::unique_ptr<btConvexShape> buildShape() const override;
  ShapeKey shapeKey() const override;
  float volume() const override;
  // Signs are dropped from both factors: size 2 at scale -3 gives a half extent of 3.
  Vec3 halfExtents() const { return glm::abs(size) * 0.5f * absScale(); }

 protected:
  Vec3 center() const override { return centerOffset; }
  Vec3 closestPointLocal(const Vec3& p) const override;
};

}  // namespace arc
