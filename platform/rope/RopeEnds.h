#pragma once
// The rigidly pinned particles of one rope. Each is carried by its body: its inverse mass is
// zero and it is put on the pin point after the bodies move in a step, before the rope's own
// constraints are solved. The rope's pull goes back to the bodies through a RopeTether between
// each pair of neighbouring held particles, solved with the bodies' joints. Tethers and the
// end mover are in the Bullet world only during a step, so a body freed between steps never
// leaves a constraint pointing at it.
#include <BulletDynamics/Dynamics/btActionInterface.h>
#include <LinearMath/btVector3.h>

#include <memory>
#include <vector>

#include "platform/rope/RopeTether.h"

class btSoftBody;
class btDynamicsWorld;
class btRigidBody;

namespace arc {

class RopeEnds : public btActionInterface {
 public:
  RopeEnds();
  ~RopeEnds() override;

  // Forgets all held particles; their masses are the caller's to restore. Not during a step.
  void clear();
  // Holds `particle` at `pointInBody` (centre-of-mass frame) of `body`, or where it is now in
  // the world when `body` is null.
  void hold(btSoftBody& rope, int particle, btRigidBody* body, const btVector3& pointInBody);
  // Ties neighbouring held particles with tethers as long as the rope between them.
  void tieSpans(const btSoftBody& rope);
  int heldCount() const { return int(ends_.size()); }
  int tetherCount() const { return int(tethers_.size()); }

  void enterStep(btDynamicsWorld& world);
  void leaveStep();

  void updateAction(btCollisionWorld* world, btScalar dt) override;
  void debugDraw(btIDebugDraw*) override {}

 private:
  struct End {
    int particle = 0;
    btRigidBody* body = nullptr;  // null: a point fixed in the world
    btVector3 point{0, 0, 0};     // in the body's centre-of-mass frame, or world
  };
  btVector3 worldPoint(const End& e) const;
  void place(btSoftBody& rope) const;

  btSoftBody* rope_ = nullptr;
  std::vector<End> ends_;
  std::vector<std::unique_ptr<RopeTether>> tethers_;
  btDynamicsWorld* world_ = nullptr;  // set while inside a step
};

}  // namespace arc
