#pragma once
#include "platform/physics/Joint.h"

namespace arc {

// Holds the two bodies in the relative pose they had when connected.
class FixedJoint : public Joint {
  ARC_COMPONENT(FixedJoint)
 protected:
  std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                           const btTransform& fb) const override;
};

}  // namespace arc
