#pragma once
// The Bullet objects behind a PhysicsWorld, and the tags that map Bullet objects back to
// components (internal to the physics modules).
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics/BulletMath.h"

namespace arc {

// Stored in btCollisionObject::getUserIndex().
enum ObjectTag : int { kTagNone = 0, kTagBody = 1, kTagCollider = 2 };

// Collision groups: bodies, kinematic bodies, scenery, triggers and ropes.
inline constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
inline constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
inline constexpr int kGroupRope = 1 << 6;
inline constexpr int kMaskDynamic = btBroadphaseProxy::AllFilter & ~kGroupRope;
inline constexpr int kMaskKinematic = kMaskDynamic & ~(kGroupStatic | kGroupKinematic);
inline constexpr int kMaskStatic = kMaskDynamic & ~(kGroupStatic | kGroupKinematic);
inline constexpr int kMaskTrigger = kMaskDynamic;

class PhysicsWorld;

// Two objects without a body never meet (static triggers and scenery), nor two parts of one
// body; otherwise the usual group/mask test.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct BulletParts {
  btSoftBodyRigidBodyCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  std::unique_ptr<btSoftRigidDynamicsWorld> world;
  BulletParts() {
    world = std::make_unique<btSoftRigidDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->getPairCache()->setOverlapFilterCallback(&filter);
  }
};

// Motion state of a body: Bullet reads kinematic poses from it and writes dynamic ones to it.
class BodyMotionState : public btMotionState {
 public:
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override { pose = t; }
};

}  // namespace arc
