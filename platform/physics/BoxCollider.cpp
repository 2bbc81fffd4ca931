/*
 * Turns a box's size and node scale into a Bullet shape, a rebuild key, a volume and a nearest
 * point.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace arc {

void BoxCollider::reflect(Reflector& r) {
  Collider::reflect(r);
  r.field("center", centerOffset);
  r.field("size", size);
}

std::unique_ptr<btConvexShape> BoxCollider::buildShape() const {
  // A size of zero would give a flat shape, so the half extents get a floor here; volume() and
  // closestPointLocal() use them without it.
  Vec3 h = glm::max(halfExtents(), Vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(toBt(h));
  // Bullet's margin sits inside the box; thin walls need a thinner one.
  box->setMargin(std::min(0.04f, 0.5f * std::min(h.x, std::min(h.y, h.z))));
  return box;
}

ShapeKey BoxCollider::shapeKey() const {
  ShapeKey k = Collider::shapeKey();
  // The base key already holds scale and centre in slots 0 to 5, so the raw size is enough.
  k[6] = size.x;
  k[7] = size.y;
  k[8] = size.z;
  return k;
}

float BoxCollider::volume() const {
  Vec3 h = halfExtents();
  return 8 * h.x * h.y * h.z;
}

Vec3 BoxCollider::closestPointLocal(const Vec3& p) const {
  Vec3 h = halfExtents();
  return glm::clamp(p, -h, h);
}

}  // namespace arc
