/*
 * Builds the Bullet constraint that holds two anchor frames together along the locked axes, using
 * just the frames' origins when all three are locked and their axes too otherwise.
 */
#include "platform/physics/AnchorJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "platform/physics/BulletParts.h"

namespace arc {

void AnchorJoint::reflect(Reflector& r) {
  Joint::reflect(r);
  r.field("lockX", lockX);
  r.field("lockY", lockY);
  r.field("lockZ", lockZ);
}

std::unique_ptr<btTypedConstraint> AnchorJoint::build(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& fa,
                                                      const btTransform& fb) const {
  // All three locked is a ball joint, cheaper and steadier than the general one.
  if (lockX && lockY && lockZ)
    return std::make_unique<btPoint2PointConstraint>(a, b, fa.getOrigin(), fb.getOrigin());
  auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb);
  // A locked axis gets the range 0 to 0, a free one 1 to -1. With lockY alone the lower limits are
  // (1, 0, 1) and the upper ones (-1, 0, -1).
  auto limit = [](bool locked) { return locked ? 0.0f : 1.0f; };
  auto upper = [](bool locked) { return locked ? 0.0f : -1.0f; };  // lower > upper: free
  c->setLinearLowerLimit(btVector3(limit(lockX), limit(lockY), limit(lockZ)));
  c->setLinearUpperLimit(btVector3(upper(lockX), upper(lockY), upper(lockZ)));
  c->setAngularLowerLimit(btVector3(1, 1, 1));
  c->setAngularUpperLimit(btVector3(-1, -1, -1));
  return c;
}

}  // namespace arc
