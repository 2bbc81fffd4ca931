/*
 * Drives rigid bodies through stepped frames and checks the poses, velocities and sleep states
 * that come out. A test builds its nodes, adds a body, sets it up and runs frames, after which the
 * simulated pose is read back from the node. Explosion pushes and the switch from kinematic to
 * dynamic are checked before another frame runs, so they must take effect within the call, while
 * plain forces are checked after a step. Tests that loop over cases destroy their nodes and run a
 * frame, so one case cannot disturb the next.
 */
#include "platform/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace arc::test {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, DynamicBodyFallsOntoTheGroundAndMovesItsNode) {
  // Centred at -0.5 and 1 high, the ground has its top at 0, so a crate of height 1 comes to rest
  // with its centre at 0.5.
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Node* crate = box("crate", {0, 3, 0}, {1, 1, 1});
  crate->addComponent<RigidBody>();
  frames(120);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, KinematicBodyMadeDynamicKeepsItsPoseAndFalls) {
  Node* n = box("limb", {1, 5, 2}, {0.5f, 0.5f, 0.5f});
  auto* rb = n->addComponent<RigidBody>();
  rb->setKinematic(true);
  frames(10);
  EXPECT_NEAR(glm::distance(n->position(), Vec3(1, 5, 2)), 0, 1e-5f);
  n->setPosition({1, 6, 2});  // a kinematic body follows its node
  n->setEulerAngles({0, 30, 0});
  // Lets the kinematic body take up the node's new pose before it turns dynamic.
  frames(1);
  rb->setKinematic(false);
  EXPECT_NEAR(glm::distance(n->position(), Vec3(1, 6, 2)), 0, 1e-5f);
  // A single frame must already lower it: the body may not stay asleep or held after the switch.
  frames(1);
  EXPECT_NEAR(n->position().x, 1, 1e-4f);
  EXPECT_LT(n->position().y, 6);
  EXPECT_NEAR(n->eulerAngles().y, 30, 0.01f);
  frames(30);
  EXPECT_LT(n->position().y, 5);
}

TEST_F(BodyTest, FrozenAxesStayFrozen) {
  Node* n = box("crate", {0, 5, 0}, {1, 1, 1});
  auto* rb = n->addComponent<RigidBody>();
  rb->setConstraints(kFreezePositionY | kFreezeRotation);
  // Both the velocity and the impulse have a part along the frozen Y axis, while X and Z stay free
  // to show that the body still moves.
  rb->setVelocity({2, 3, 0});
  rb->setAngularVelocity({1, 2, 3});
  rb->addForce({0, 50, 10}, ForceMode::Impulse);
  frames(60);
  EXPECT_NEAR(n->position().y, 5, 1e-5f);
  EXPECT_GT(n->position().x, 1.5f);
  EXPECT_GT(n->position().z, 1.0f);
  EXPECT_NEAR(angleBetween(n->rotation(), kIdentity), 0, 1e-3f);
  rb->setConstraints(kConstraintsNone);  // cleared: it falls again
  frames(10);
  EXPECT_LT(n->position().y, 5);
}

// Force and Impulse are divided by the mass, Force and Acceleration are scaled by the step. For
// input 6 and mass 2 that gives 0.05, 0.1, 3 and 6.
TEST_F(BodyTest, ForceModesChangeVelocityAsExpected) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step of 1/60 s, mass 2, input 6
  };
  const Case cases[] = {{ForceMode::Force, 6.0f / 2 / 60},
                        {ForceMode::Acceleration, 6.0f / 60},
                        {ForceMode::Impulse, 3.0f},
                        {ForceMode::VelocityChange, 6.0f}};
  for (const Case& c : cases) {
    Node* n = scene().createNode("b");
    auto* rb = n->addComponent<RigidBody>();
    rb->setMass(2);
    rb->setUseGravity(false);
    rb->setAngularDrag(0);
    rb->addForce({6, 0, 0}, c.mode);
    frames(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << int(c.mode);
    scene().destroy(n);
    frames(1);
  }
}

TEST_F(BodyTest, ExplosionImpulseFollowsTheGameFormula) {
  struct Case {
    Vec3 at;
    Vec3 expected;
  };
  // Strength 8, centre origin, radius 8, upward modifier 1.25, as a velocity change.
  auto expect = [](Vec3 p) {
    // The falloff uses the distance to the true centre, the direction a point 1.25 below it. At
    // {4, 0, 0} the falloff is 0.5, so the speed is 4 and the velocity about {3.82, 1.19, 0}. At
    // {0, -2, 0} the body lies below the lowered point and is pushed down at 6.
    float d = glm::length(p);
    if (d > 8) return Vec3(0);
    return glm::normalize(p - Vec3(0, -1.25f, 0)) * 8.0f * (1 - d / 8);
  };
  const Vec3 spots[] = {{4, 0, 0}, {0, 2, 0}, {-3, 1, 3}, {0, 0, 7.9f}, {9, 0, 0}, {0, -2, 0}};
  for (Vec3 p : spots) {
    Node* n = ball("b", p, 0.2f);
    auto* rb = n->addComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->addExplosionForce(8, Vec3(0), 8, 1.25f, ForceMode::VelocityChange);
    Vec3 want = expect(p);
    EXPECT_NEAR(glm::distance(rb->velocity(), want), 0, 1e-4f) << p.x << "," << p.y << "," << p.z;
    scene().destroy(n);
    frames(1);
  }
}

TEST_F(BodyTest, ContinuousBodyDoesNotTunnelThroughAThinWall) {
  for (CollisionDetection mode : {CollisionDetection::Continuous, CollisionDetection::Discrete}) {
    Node* wall = box("wall", {0, 0, 5}, {2, 2, 0.05f});
    Node* bullet = ball("shot", {0, 0, 0}, 0.05f);
    auto* rb = bullet->addComponent<RigidBody>();
    rb->setMass(0.1f);
    rb->setUseGravity(false);
    rb->setCollisionDetection(mode);
    // At 40 units a second a step of 1/60 s covers about 0.67, so the ball goes from 4.67 to 5.33
    // and jumps the 0.05 thick wall unless the path between is swept.
    rb->setVelocity({0, 0, 40});
    frames(30);
    if (mode == CollisionDetection::Continuous)
      EXPECT_LT(bullet->position().z, 5);
    else
      EXPECT_GT(bullet->position().z, 5);  // shows the wall is thin enough to matter
    scene().destroy(wall);
    scene().destroy(bullet);
    frames(1);
  }
}

TEST_F(BodyTest, SleepThresholdZeroNeverSleeps) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Node* a = box("a", {-2, 0.5f, 0}, {1, 1, 1});
  Node* b = box("b", {2, 0.5f, 0}, {1, 1, 1});
  auto* ra = a->addComponent<RigidBody>();
  auto* rb = b->addComponent<RigidBody>();
  rb->setSleepThreshold(0);
  // Long enough for the body with the default threshold to fall asleep, which shows that the other
  // one had the chance to.
  frames(240);
  EXPECT_TRUE(ra->isSleeping());
  EXPECT_FALSE(rb->isSleeping());
  ra->wakeUp();
  EXPECT_FALSE(ra->isSleeping());
}

TEST_F(BodyTest, ZeroStepSimulatesNothingAndDropsForces) {
  Node* n = ball("b", {0, 5, 0}, 0.5f);
  auto* rb = n->addComponent<RigidBody>();
  frames(1);
  Vec3 before = n->position();
  engine.time.fixedDeltaTime = 0;
  engine.time.timeScale = 0;
  for (int i = 0; i < 10; ++i) {
    // Had these upward pushes been stored, they would throw the ball above its old height on the
    // first real step.
    rb->addForce({0, 1000, 0});
    frames(1);
  }
  EXPECT_EQ(n->position(), before);
  engine.time.fixedDeltaTime = kStep;
  engine.time.timeScale = 1;
  frames(1);
  EXPECT_LT(n->position().y, before.y);  // the held-up forces were not applied
}

TEST_F(BodyTest, NestedBodyKeepsItsOwnWorldPose) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Node* root = box("root", {0, 3, 0}, {1, 1, 1});
  // Without gravity the root stays at its height and drifts 2 along Z in one second, so a child
  // that followed it would miss both of its own checks.
  root->addComponent<RigidBody>()->setUseGravity(false);
  Node* child = box("child", {3, 3, 0}, {1, 1, 1});
  child->setParent(root);
  child->addComponent<RigidBody>();
  root->getComponent<RigidBody>()->setVelocity({0, 0, 2});
  frames(60);
  EXPECT_NEAR(root->position().z, 2, 0.05f);
  EXPECT_NEAR(child->position().z, 0, 0.05f);  // not dragged along by its moving parent
  EXPECT_NEAR(child->position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, TeleportingADynamicBodyMovesIt) {
  Node* n = ball("b", {0, 5, 0}, 0.5f);
  auto* rb = n->addComponent<RigidBody>();
  rb->setUseGravity(false);
  // The body has already been simulated at its old place, so the node's new position must win over
  // the body's own.
  frames(2);
  n->setPosition({10, 0, 0});
  frames(1);
  EXPECT_NEAR(glm::distance(n->position(), Vec3(10, 0, 0)), 0, 1e-4f);
}

TEST_F(BodyTest, CenterOfMassDefaultsToTheShapesAndCanBeSet) {
  Node* n = scene().createNode("b");
  auto* c = n->addComponent<BoxCollider>();
  c->centerOffset = {0, 1, 0};
  auto* rb = n->addComponent<RigidBody>();
  rb->setUseGravity(false);
  frames(1);
  EXPECT_NEAR(rb->centerOfMass().y, 1, 1e-5f);
  EXPECT_NEAR(rb->worldCenterOfMass().y, 1, 1e-5f);
  rb->setCenterOfMass({0, 0, 0});
  // The blast is level with the new centre of mass, so the push runs along Z alone. Measured from
  // the old centre at height 1 it would also have an upward part.
  rb->addExplosionForce(1, Vec3(0, 0, -1), 5, 0, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-5f);
}

}  // namespace
}  // namespace arc::test
