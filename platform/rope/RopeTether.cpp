#include "platform/rope/RopeTether.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace arc {
namespace {

// Below this the direction between the points is meaningless: the rope is slack anyway.
constexpr btScalar kShortest = 1e-4f;
// Share of an overstretch taken back in one step.
constexpr btScalar kStretchRecovery = 0.5f;

}  // namespace

RopeTether::RopeTether(btRigidBody& a, const btVector3& pointInA, btRigidBody& b,
                       const btVector3& pointInB, btScalar length)
    : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, a, b),
      pointInA_(pointInA),
      pointInB_(pointInB),
      length_(length) {}

btVector3 RopeTether::worldA() const {
  return m_rbA.getCenterOfMassTransform() * pointInA_;
}
btVector3 RopeTether::worldB() const {
  return m_rbB.getCenterOfMassTransform() * pointInB_;
}

btScalar RopeTether::span() const {
  return (worldB() - worldA()).length();
}

void RopeTether::getInfo1(btConstraintInfo1* info) {
  info->m_numConstraintRows = span() > kShortest ? 1 : 0;
  info->nub = 6 - info->m_numConstraintRows;
}

void RopeTether::getInfo2(btConstraintInfo2* info) {
  const btVector3 a = worldA();
  const btVector3 b = worldB();
  const btScalar distance = (b - a).length();
  const btVector3 n = (b - a) / distance;
  const btVector3 armA = a - m_rbA.getCenterOfMassPosition();
  const btVector3 armB = b - m_rbB.getCenterOfMassPosition();
  const btVector3 angularA = armA.cross(n);
  const btVector3 angularB = armB.cross(n);
  for (int k = 0; k < 3; ++k) {
    info->m_J1linearAxis[k] = n[k];
    info->m_J1angularAxis[k] = angularA[k];
    info->m_J2linearAxis[k] = -n[k];
    info->m_J2angularAxis[k] = -angularB[k];
  }
  // The row's velocity is the rate the points close in. A slack rope lets them part by at most
  // the slack within this step; a stretched one pulls part of the stretch back.
  const btScalar excess = distance - length_;
  const btScalar share = excess > 0 ? kStretchRecovery : 1;
  info->m_constraintError[0] = info->fps * share * excess;
  info->m_lowerLimit[0] = 0;  // a rope pulls, never pushes
  info->m_upperLimit[0] = SIMD_INFINITY;
}

}  // namespace arc
