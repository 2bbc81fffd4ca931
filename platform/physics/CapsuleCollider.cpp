/*
 * Turns radius, height, direction and node scale into a Bullet capsule, its volume and its nearest
 * point. scaledRadius() and scaledHeight() settle the dimensions for all three. The chosen axis
 * enters through axisRotation(), so the shape itself is built along y.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace arc {

void CapsuleCollider::reflect(Reflector& r) {
  Collider::reflect(r);
  r.field("center", centerOffset);
  r.field("radius", radius);
  r.field("height", height);
  r.field("direction", direction);
}

namespace {
int axisOf(int direction) {
  return direction < 0 || direction > 2 ? 1 : direction;
}
}  // namespace

float CapsuleCollider::scaledRadius() const {
  Vec3 s = absScale();
  int a = axisOf(direction);
  // A capsule stays round, so the larger of the two scales across the axis wins: scale (2, 1, 3)
  // along y gives 3.
  float across = a == 0 ? std::max(s.y, s.z) : (a == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  return std::abs(radius) * across;
}

float CapsuleCollider::scaledHeight() const {
  float h = std::abs(height) * absScale()[axisOf(direction)];
  // A height below two radii is raised to a sphere's, which keeps the cylinder part from going
  // negative.
  return std::max(h, 2 * scaledRadius());
}

Quat CapsuleCollider::axisRotation() const {
  // Bullet's capsule runs along y; turn it onto the chosen axis.
  switch (axisOf(direction)) {
    case 0:
      return angleAxis(-90, Vec3(0, 0, 1));
    case 2:
      return angleAxis(90, Vec3(1, 0, 0));
    default:
      return kIdentity;
  }
}

std::unique_ptr<btConvexShape> CapsuleCollider::buildShape() const {
  if (direction < 0 || direction > 2)
    log::warn("CapsuleCollider on '", node().name, "': field 'direction' must be 0, 1 or 2, not ",
              direction, "; using 1 (y)");
  float r = std::max(scaledRadius(), 1e-4f);
  // Bullet wants the length between the cap centres: height 2 with radius 0.5 gives 1.
  return std::make_unique<btCapsuleShape>(r, std::max(scaledHeight() - 2 * r, 0.0f));
}

ShapeKey CapsuleCollider::shapeKey() const {
  ShapeKey k = Collider::shapeKey();
  k[6] = radius;
  k[7] = height;
  k[8] = float(direction);
  return k;
}

float CapsuleCollider::volume() const {
  float r = scaledRadius();
  float cyl = scaledHeight() - 2 * r;
  return kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
}

Vec3 CapsuleCollider::closestPointLocal(const Vec3& p) const {
  float r = scaledRadius();
  float halfLine = std::max(scaledHeight() * 0.5f - r, 0.0f);
  // In the shape's own frame the axis is y whatever the direction. With radius 0.5 and height 2, p
  // (0, 3, 0) clamps to (0, 0.5, 0) and comes out at (0, 1, 0).
  Vec3 q(0, clampf(p.y, -halfLine, halfLine), 0);
  Vec3 d = p - q;
  float len = glm::length(d);
  return len <= r ? p : q + d * (r / len);
}

}  // namespace arc
