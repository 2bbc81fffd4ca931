/*
 * Ties a collider component to the physics world and works out its pose, bounds and nearest point
 * from its node. Enabling registers it with the scene's world; disabling or destroying it takes it
 * out again. Derived shapes supply the geometry in their own frame, and the code here places that
 * frame in the world.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace arc {

Collider::Collider() {
  static uint64_t created = 0;
  serial_ = ++created;
}

Collider::~Collider() {
  if (world_) world_->removeCollider(*this);
}

void Collider::reflect(Reflector& r) {
  r.field("isTrigger", isTrigger_);
  r.field("sweptTrigger", sweptTrigger);
  r.field("friction", friction_);
  r.field("bounciness", bounciness_);
}

void Collider::onEnable() {
  if (Scene* s = scene()) s->system<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
  if (world_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool on) {
  isTrigger_ = on;
  if (world_) world_->noteEdit();
}

void Collider::setMaterial(const PhysicsMaterial& m) {
  friction_ = m.friction;
  bounciness_ = m.bounciness;
  // A trigger or static collider has a Bullet object of its own to update; for part of a compound
  // the body is told instead.
  if (object_) {
    object_->setFriction(friction_);
    object_->setRestitution(bounciness_);
  }
  if (owner_) owner_->applyMaterial();
}

int Collider::layer() const {
  return node().layer();
}

RigidBody* Collider::attachedRigidbody() const {
  if (owner_) return owner_;
  return node().getComponentInParent<RigidBody>();
}

Vec3 Collider::absScale() const {
  const uint32_t v = node().transformVersion();
  // The scale is worked out again only when the node's transform version differs from the one it
  // was read at.
  if (v != scaleVersion_) {
    scale_ = glm::abs(node().lossyScale());
    scaleVersion_ = v;
  }
  return scale_;
}

ShapeKey Collider::shapeKey() const {
  Vec3 s = absScale();
  Vec3 c = center();
  // Slots 6 to 11 stay 0 here for derived shapes to fill with their own dimensions.
  return ShapeKey{s.x, s.y, s.z, c.x, c.y, c.z, 0, 0, 0, 0, 0, 0};
}

Vec3 Collider::shapePosition() const {
  // The signed scale mirrors the centre: x 1 at scale -2 lies at -2, although absScale() drops the
  // sign.
  return node().position() + node().rotation() * (center() * node().lossyScale());
}

Quat Collider::shapeRotation() const {
  return glm::normalize(node().rotation() * axisRotation());
}

Bounds Collider::bounds() const {
  Bounds b;
  std::unique_ptr<btConvexShape> temp;
  const btConvexShape* shape = shape_.get();
  // A collider with no built shape yet is measured with a temporary one, which must live until
  // getAabb() is done.
  if (!shape) {
    temp = buildShape();
    shape = temp.get();
  }
  if (!shape) {
    b.min = b.max = node().position();
    return b;
  }
  btVector3 lo, hi;
  shape->getAabb(toBt(shapePosition(), shapeRotation()), lo, hi);
  b.min = toVec(lo);
  b.max = toVec(hi);
  return b;
}

Vec3 Collider::closestPoint(const Vec3& p) const {
  Vec3 sp = shapePosition();
  Quat sr = shapeRotation();
  // This undoes the pose but not the scale, because closestPointLocal() works in scaled sizes.
  Vec3 local = glm::inverse(sr) * (p - sp);
  return sp + sr * closestPointLocal(local);
}

Vec3 Collider::closestPointLocal(const Vec3& p) const {
  return p;
}

}  // namespace arc
