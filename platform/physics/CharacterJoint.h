#pragma once
#include "platform/physics/Joint.h"

namespace arc {

// A limb joint: twist about `axis` between the low and high twist limits, swing about
// `swingAxis` up to swing1Limit and about axis × swingAxis up to swing2Limit (degrees, node
// frame). A limit of 0 holds that motion to within half a degree.
class CharacterJoint : public Joint {
  ARC_COMPONENT(CharacterJoint)
 public:
  Vec3 axis{1, 0, 0};
  Vec3 swingAxis{0, 1, 0};
  float lowTwistLimit = -20;
  float highTwistLimit = 70;
  float swing1Limit = 40;
  float swing2Limit = 40;
  void reflect(Reflector& r) override;

 protected:
  Quat frameRotation() const override;
  std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                           const btTransform& fb) const override;
};

}  // namespace arc
