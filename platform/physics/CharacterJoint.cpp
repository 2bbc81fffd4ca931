#include "platform/physics/CharacterJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "platform/physics/BulletParts.h"

namespace arc {

void CharacterJoint::reflect(Reflector& r) {
  Joint::reflect(r);
  r.field("axis", axis);
  r.field("swingAxis", swingAxis);
  r.field("lowTwistLimit", lowTwistLimit);
  r.field("highTwistLimit", highTwistLimit);
  r.field("swing1Limit", swing1Limit);
  r.field("swing2Limit", swing2Limit);
}

Quat CharacterJoint::frameRotation() const {
  // Frame x = twist axis, y = swing axis (made square to x), z = their cross product.
  Vec3 x = normalizeSafe(axis);
  if (glm::dot(x, x) == 0) x = Vec3(1, 0, 0);
  Vec3 y = swingAxis - x * glm::dot(swingAxis, x);
  if (glm::dot(y, y) < 1e-8f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  y = glm::normalize(y - x * glm::dot(y, x));
  Vec3 z = glm::cross(x, y);
  return glm::normalize(glm::quat_cast(Mat3(x, y, z)));
}

std::unique_ptr<btTypedConstraint> CharacterJoint::build(btRigidBody& a, btRigidBody& b,
                                                         const btTransform& fa,
                                                         const btTransform& fb) const {
  auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb, RO_XYZ);
  c->setLinearLowerLimit(btVector3(0, 0, 0));
  c->setLinearUpperLimit(btVector3(0, 0, 0));
  float lo = std::clamp(std::min(lowTwistLimit, highTwistLimit), -177.0f, 177.0f) * kDeg2Rad;
  float hi = std::clamp(std::max(lowTwistLimit, highTwistLimit), -177.0f, 177.0f) * kDeg2Rad;
  // The middle Euler axis of the solver cannot pass ±90°.
  float s1 = std::clamp(std::abs(swing1Limit), 0.0f, 85.0f) * kDeg2Rad;
  float s2 = std::clamp(std::abs(swing2Limit), 0.0f, 177.0f) * kDeg2Rad;
  // A range of exactly zero on one axis makes Bullet's solver stiffen them all; keep a sliver.
  constexpr float kSliver = 0.5f * kDeg2Rad;
  s1 = std::max(s1, kSliver);
  s2 = std::max(s2, kSliver);
  if (hi - lo < 2 * kSliver) {
    lo -= kSliver;
    hi += kSliver;
  }
  c->setAngularLowerLimit(btVector3(lo, -s1, -s2));
  c->setAngularUpperLimit(btVector3(hi, s1, s2));
  return c;
}

}  // namespace arc
