// Bodies, colliders and joints leaving the world one at a time (mid-level) and all at once (the
// scene torn down for the next load): what stays must keep working.
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace arc::test {
namespace {

class RemovalTest : public PhysicsTest {
 protected:
  struct Rig {
    Node* hook;     // kinematic
    Node* hung;     // fixed to the hook
    Node* carrier;  // dynamic, a trigger riding on a child node
    Node* rider;
    Node* bystander;
  };
  // Ground, a box fixed to a kinematic hook, a body carrying a trigger, a ball on its own.
  Rig build() {
    box("ground", {0, -0.5f, 0}, {40, 1, 40});
    Rig r;
    r.hook = box("hook", {0, 5, 0}, {1, 1, 1});
    r.hook->addComponent<RigidBody>()->setKinematic(true);
    r.hung = box("hung", {1.5f, 5, 0}, {1, 1, 1});
    r.hung->addComponent<RigidBody>();
    r.hung->addComponent<FixedJoint>()->connectedBody = r.hook->getComponent<RigidBody>();
    r.carrier = box("carrier", {6, 0.5f, 0}, {1, 1, 1});
    r.carrier->addComponent<RigidBody>();
    r.rider = scene().createNode("rider", r.carrier);
    r.rider->setLocalPosition({0, 2, 0});
    r.rider->addComponent<SphereCollider>()->setTrigger(true);
    r.bystander = ball("bystander", {-6, 0.5f, 0}, 0.5f);
    r.bystander->addComponent<RigidBody>();
    return r;
  }
  int constraints() { return scene().system<PhysicsWorld>().bullet().getNumConstraints(); }
  std::string hitBelow(Vec3 from) {
    RaycastHit hit;
    return Physics::raycast({from, {0, -1, 0}}, hit) && hit.node ? hit.node->name : "";
  }
  void expectRigWorks(const Rig& r) {
    EXPECT_EQ(constraints(), 1);
    EXPECT_LT(glm::distance(r.hung->position(), Vec3(1.5f, 5, 0)), 0.05f);
    EXPECT_EQ(r.rider->getComponent<Collider>()->ownerBody(), r.carrier->getComponent<RigidBody>());
    EXPECT_NEAR(r.bystander->position().y, 0.5f, 0.05f);
    EXPECT_EQ(hitBelow({0, 10, 0}), "hook");
  }
};

TEST_F(RemovalTest, BodyLeavingMidLevelTakesItsJointAndRidersButNothingElse) {
  Rig r = build();
  frames(30);
  expectRigWorks(r);

  // The joint's other body goes: the joint holds the box to the world where it is.
  scene().destroy(r.hook);
  frames(30);
  EXPECT_EQ(constraints(), 1);
  EXPECT_LT(glm::distance(r.hung->position(), Vec3(1.5f, 5, 0)), 0.05f);
  EXPECT_EQ(hitBelow({0, 10, 0}), "ground");
  // The joint's own body goes: so does its constraint.
  scene().destroy(r.hung->getComponent<RigidBody>());
  frames(1);
  EXPECT_EQ(constraints(), 0);

  // Only the carrier's body goes: its trigger stays in the world on its own.
  scene().destroy(r.carrier->getComponent<RigidBody>());
  frames(1);
  Collider* rider = r.rider->getComponent<Collider>();
  EXPECT_EQ(rider->ownerBody(), nullptr);
  const std::vector<Collider*> found = Physics::overlapSphere(r.rider->position(), 0.1f);
  EXPECT_NE(std::find(found.begin(), found.end(), rider), found.end());
  EXPECT_NEAR(r.bystander->position().y, 0.5f, 0.05f);

  // A body coming back takes its trigger again.
  r.carrier->addComponent<RigidBody>();
  frames(2);
  EXPECT_EQ(rider->ownerBody(), r.carrier->getComponent<RigidBody>());
}

TEST_F(RemovalTest, SceneTornDownWholeThenRebuiltWorksAsNew) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Rig r = build();
    frames(30);
    expectRigWorks(r);
    // A joint whose body has left already, and a rider without its body, at teardown.
    scene().destroy(r.carrier->getComponent<RigidBody>());
    r.hook->getComponent<RigidBody>()->setEnabled(false);
    frames(1);
    engine.resetScene();
  }
}

}  // namespace
}  // namespace arc::test
