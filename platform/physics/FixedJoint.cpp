/*
 * Builds the Bullet constraint that locks two bodies together, from the bodies and body-local
 * frames that Joint::sync works out.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/physics/BulletParts.h"

namespace arc {

std::unique_ptr<btTypedConstraint> FixedJoint::build(btRigidBody& a, btRigidBody& b,
                                                     const btTransform& fa,
                                                     const btTransform& fb) const {
  return std::make_unique<btFixedConstraint>(a, b, fa, fb);
}

}  // namespace arc
