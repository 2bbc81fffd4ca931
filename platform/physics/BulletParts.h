#pragma once
// The Bullet objects behind a PhysicsWorld, and the tags that map Bullet objects back to
// components (internal to the physics modules).
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics/BulletMath.h"
#include "platform/physics/IndexedPairCache.h"

namespace arc {

// Stored in btCollisionObject::getUserIndex().
enum ObjectTag : int { kTagNone = 0, kTagBody = 1, kTagCollider = 2 };

// Broadphase filtering: a collider's group is 1 << its layer and its mask its layer's row of the
// collision matrix (a body's are the union over its shapes); ropes have neither and meet
// nothing. PairFilter adds what layers cannot say.

class PhysicsWorld;

// Layers must meet both ways; two objects that cannot move on their own (static or kinematic,
// triggers aside) never meet, nor two objects without a body, nor two parts of one body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct BulletParts {
  btSoftBodyRigidBodyCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  IndexedPairCache pairs;  // removal costs only the removed object's own pairs
  btDbvtBroadphase broadphase{&pairs};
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
