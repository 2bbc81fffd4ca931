/*
 * Derives a ball's Bullet shape, volume and closest point from one radius scaled by the node's
 * largest axis, so all three start from the same size.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace arc {

void SphereCollider::reflect(Reflector& r) {
  Collider::reflect(r);
  r.field("center", centerOffset);
  r.field("radius", radius);
}

float SphereCollider::scaledRadius() const {
  Vec3 s = absScale();
  return std::abs(radius) * std::max(s.x, std::max(s.y, s.z));
}

std::unique_ptr<btConvexShape> SphereCollider::buildShape() const {
  // The floor keeps a zero radius or scale from producing a shape of no size.
  return std::make_unique<btSphereShape>(std::max(scaledRadius(), 1e-4f));
}

ShapeKey SphereCollider::shapeKey() const {
  ShapeKey k = Collider::shapeKey();
  k[6] = radius;
  return k;
}

float SphereCollider::volume() const {
  float r = scaledRadius();
  return 4.0f / 3.0f * kPi * r * r * r;
}

Vec3 SphereCollider::closestPointLocal(const Vec3& p) const {
  float r = scaledRadius();
  float d = glm::length(p);
  // Inside points return unchanged, so d is above zero in the division; r = 2 and d = 4 halve p.
  return d <= r ? p : p * (r / d);
}

}  // namespace arc
