#pragma once
// The pull of a rope between two of its pins, solved with the rigid bodies' joints: a rope
// that only pulls, keeping the pins at most its length apart. Either side may be the world
// (Bullet's fixed body) with its point given in world space.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace arc {

class RopeTether : public btTypedConstraint {
 public:
  // Points are in each body's centre-of-mass frame.
  RopeTether(btRigidBody& a, const btVector3& pointInA, btRigidBody& b, const btVector3& pointInB,
             btScalar length);

  void setLength(btScalar length) { length_ = length; }
  btScalar length() const { return length_; }
  // The points' current distance in the world.
  btScalar span() const;

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  btVector3 worldA() const;
  btVector3 worldB() const;

  btVector3 pointInA_;
  btVector3 pointInB_;
  btScalar length_;
};

}  // namespace arc
