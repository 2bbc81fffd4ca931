/*
 * Drives jointed bodies for a number of steps and measures the pose they end up in, within a small
 * tolerance. The bodies are either pushed against a limit, pulled along by a moving partner or
 * left to gravity, so a joint that does nothing shows up as a large error. Joint fields are filled
 * in before the first step; later changes go through setters or destruction.
 */
#include "platform/physics/AnchorJoint.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "tests/physics/PhysicsFixture.h"

namespace arc::test {
namespace {

using JointTest = PhysicsTest;

TEST_F(JointTest, CharacterJointKeepsItsTwistAndSwingLimits) {
  Node* limb = box("limb", {0, 5, 0}, {1, 0.2f, 0.2f});
  auto* rb = limb->addComponent<RigidBody>();
  rb->setUseGravity(false);
  auto* joint = limb->addComponent<CharacterJoint>();
  joint->axis = {1, 0, 0};
  joint->swingAxis = {0, 0, 1};
  joint->lowTwistLimit = -20;
  joint->highTwistLimit = 20;
  joint->swing1Limit = 10;
  joint->swing2Limit = 0;
  frames(1);
  // Twist hard about x, then swing about z and y: each must stop at its limit.
  struct Push {
    Vec3 spin;
    int axis;  // the limb-frame axis whose angle is bounded
    float limitDeg;
  };
  // The last row has a limit of 0, so that axis must stay within the 4 degree tolerance.
  const Push pushes[] = {
      {{3, 0, 0}, 0, 20}, {{-3, 0, 0}, 0, 20}, {{0, 0, 3}, 2, 10}, {{0, 3, 0}, 1, 0}};
  for (const Push& p : pushes) {
    limb->setRotation(kIdentity);
    limb->setPosition({0, 5, 0});
    rb->setAngularVelocity(Vec3(0));
    frames(2);
    float worst = 0;
    for (int i = 0; i < 60; ++i) {
      // Set again before each step so the body keeps pressing on the limit. Unchecked, 3 rad/s for
      // one second would turn it by about 172 degrees.
      rb->setAngularVelocity(p.spin);
      frames(1);
      Vec3 axisVec(0);
      axisVec[p.axis] = 1;
      Quat q = limb->rotation();
      // Angle turned about the bounded axis (swing-twist split).
      Vec3 v(q.x, q.y, q.z);
      Vec3 proj = axisVec * glm::dot(v, axisVec);
      Quat twist = glm::normalize(Quat(q.w, proj.x, proj.y, proj.z));
      // abs() treats q and -q as the same rotation, and min() keeps rounding above 1 out of acos.
      // A w of 0.985 gives about 20 degrees.
      float deg = 2 * std::acos(std::min(1.0f, std::abs(twist.w))) * kRad2Deg;
      worst = std::max(worst, deg);
    }
    EXPECT_LE(worst, p.limitDeg + 4) << "axis " << p.axis;
    // The limit must also be reached, so a joint that locks too early fails on the 20 and 10
    // degree rows.
    EXPECT_GE(worst, p.limitDeg - 4) << "axis " << p.axis;
    EXPECT_LT(glm::distance(limb->position(), Vec3(0, 5, 0)), 0.05f);
  }
}

TEST_F(JointTest, AnchorJointHangsABodyFromAMovingHook) {
  Node* hook = ball("hook", {0, 5, 0}, 0.1f);
  auto* hookBody = hook->addComponent<RigidBody>();
  hookBody->setKinematic(true);
  Node* load = box("load", {0, 5, 0}, {0.3f, 0.3f, 0.3f});
  load->addComponent<RigidBody>();
  auto* joint = load->addComponent<AnchorJoint>();
  joint->connectedBody = hookBody;
  frames(30);
  EXPECT_LT(glm::distance(load->position(), Vec3(0, 5, 0)), 0.02f);
  hook->setPosition({2, 6, 0});
  frames(30);
  EXPECT_LT(glm::distance(load->position(), Vec3(2, 6, 0)), 0.05f);
  // Reconnected to the world it stays where it is now.
  joint->setConnectedBody(nullptr);
  // A load still tied to the hook would follow it here.
  hook->setPosition({-5, 0, 0});
  frames(30);
  EXPECT_LT(glm::distance(load->position(), Vec3(2, 6, 0)), 0.05f);
}

TEST_F(JointTest, FixedJointHoldsTheRelativePoseAndFreesWhenDestroyed) {
  Node* a = box("a", {0, 5, 0}, {1, 1, 1});
  a->addComponent<RigidBody>()->setKinematic(true);
  Node* b = box("b", {1.5f, 5, 0}, {1, 1, 1});
  b->addComponent<RigidBody>();
  auto* joint = b->addComponent<FixedJoint>();
  joint->connectedBody = a->getComponent<RigidBody>();
  frames(60);
  // Nothing lies under b, so only the joint holds it up against gravity.
  EXPECT_LT(glm::distance(b->position(), Vec3(1.5f, 5, 0)), 0.05f);
  scene().destroy(joint);
  frames(30);
  // Half a second of free fall is about 1.23 m, from 5 to about 3.77.
  EXPECT_LT(b->position().y, 4);
}

}  // namespace
}  // namespace arc::test
