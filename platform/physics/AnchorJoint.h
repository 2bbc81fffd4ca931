#pragma once
#include "platform/physics/Joint.h"

namespace arc {

// Pins the anchor point of this body to the same point of the connected body (or of the world)
// along the locked axes (the node's axes); rotation stays free. The hook of a rope.
class AnchorJoint : public Joint {
  ARC_COMPONENT(AnchorJoint)
 public:
  bool lockX = true;
  bool lockY = true;
  bool lockZ = true;
  void reflect(Reflector& r) override;

 protected:
  std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                           const btTransform& fb) const override;
};

}  // namespace arc
