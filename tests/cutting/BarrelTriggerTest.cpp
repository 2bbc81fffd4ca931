// What sets a barrel off, how heavy it is while lifted, and where its effect shows.
#include "tests/cutting/BarrelFixture.h"

namespace arc::test {
namespace {

using BarrelTriggerTest = BarrelFixture;

// Mass is tested against the height above the ground found below the barrel, not against its world
// height: the slab top lies at 0.5, so a lift of 0.9 means a spawn height of 1.4.
TEST_F(BarrelTriggerTest, DetachesFromItsParentAndGrowsHeavierAsItIsLifted) {
  struct Case {
    float lift, mass;
  };
  // The expected mass climbs in a straight line from 16 to 21.3 over the first 1.8 m and then
  // stops: halfway, at 0.9 m, it is 16 + 5.3 / 2 = 18.65, and 3 m adds nothing over 1.8 m.
  const Case cases[] = {{0, 16}, {0.9f, 18.65f}, {1.8f, 21.3f}, {3, 21.3f}};
  for (const Case& c : cases) {
    SetUp();
    slab(0, 0.5f);
    Node* holder = scene->createNode("Holder");
    // The holder stands 4 m to the side, so a detach that shifted the barrel by its parent's
    // offset would fail the x check below.
    holder->setPosition(Vec3(4, 0, 0));
    Barrel* barrel = spawnBarrel(Vec3(0, 0.5f + c.lift, 0), holder);
    ASSERT_TRUE(barrel);
    barrel->getComponent<RigidBody>()->setKinematic(true);  // held where it is
    frames(2);
    EXPECT_EQ(barrel->node().parent(), nullptr) << c.lift;
    EXPECT_NEAR(barrel->node().position().x, 0, 1e-4f) << c.lift;
    EXPECT_NEAR(barrel->groundY, 0.5f, 1e-3f) << c.lift;
    EXPECT_FLOAT_EQ(barrel->startMass, 16) << c.lift;
    EXPECT_NEAR(barrel->RB->mass(), c.mass, 1e-3f) << c.lift;
  }
}

TEST_F(BarrelTriggerTest, AFastFallSetsItOffOnlyAgainstHardLayers) {
  struct Case {
    int layer;
    float dropHeight;
    bool explodes;
  };
  // 0.2 m gives about 2 m/s at impact, 2 m about 6 m/s.
  const Case cases[] = {{0, 0.2f, false}, {0, 2, true},   {8, 2, true},   {10, 2, true},
                        {13, 2, true},    {14, 2, true},  {16, 2, true},  {18, 2, true},
                        {19, 2, true},    {17, 2, false}, {20, 2, false}, {12, 2, false}};
  for (const Case& c : cases) {
    SetUp();
    slab(c.layer, 0);
    Barrel* barrel = spawnBarrel(Vec3(0, c.dropHeight, 0));
    ASSERT_TRUE(barrel);
    // Both references are taken before the frames run, because a barrel that goes off is destroyed
    // and its expl field can no longer be read. A Ref tests false once its object is gone, which
    // is how the explosion is detected.
    Ref<Node> effect = barrel->expl;
    Ref<Barrel> alive = barrel;
    // Two seconds, while the 2 m fall takes about 0.64 s, so every drop has landed by the time of
    // the checks.
    frames(120);
    EXPECT_EQ(!alive, c.explodes) << "layer " << c.layer << " from " << c.dropHeight;
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->activeSelf(), c.explodes) << "layer " << c.layer;
  }
}

TEST_F(BarrelTriggerTest, TheEffectShowsOnTheGroundBelowOrAtTheBarrelsHeight) {
  struct Case {
    const char* what;
    int layer;
    float top, effectY;
  };
  const Case cases[] = {{"nothing below", -1, 0, 5},
                        {"ground", 0, 1, 1},
                        {"prop", 10, 2, 2},
                        {"building", 18, 3, 3},
                        {"loose body is no ground", 17, 1, 5},
                        {"ground 11 m below", 0, -6, 5}};
  for (const Case& c : cases) {
    SetUp();
    // Layer -1 stands for no slab at all; the effect must then stay at the barrel's own height of
    // 5.
    if (c.layer >= 0) slab(c.layer, c.top, Vec3(4, 0.5f, 4));
    Barrel* barrel = spawnBarrel(Vec3(2, 5, 1));
    ASSERT_TRUE(barrel);
    // The barrel is turned and tilted so that the rotation check can tell an upright effect from
    // one that inherited its pose.
    barrel->node().setRotation(fromEuler(Vec3(0, 40, 10)));
    barrel->getComponent<RigidBody>()->setKinematic(true);
    frames(1);
    Ref<Node> effect = barrel->expl;
    barrel->Explode();
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->activeInHierarchy()) << c.what;
    EXPECT_EQ(effect->parent(), nullptr) << c.what;
    EXPECT_NEAR(effect->position().y, c.effectY, 1e-3f) << c.what;
    EXPECT_NEAR(effect->position().x, 2, 1e-4f) << c.what;
    EXPECT_NEAR(effect->position().z, 1, 1e-4f) << c.what;
    EXPECT_NEAR(angleBetween(effect->rotation(), kIdentity), 0, 1e-3f) << c.what;
    frames(1);
    EXPECT_TRUE(effect) << "the effect outlives the barrel: " << c.what;
  }
}

TEST_F(BarrelTriggerTest, ExplodingTwiceShowsOneEffectAndPushesOnce) {
  Barrel* barrel = spawnBarrel(Vec3(0, 0, 0));
  ASSERT_TRUE(barrel);
  barrel->getComponent<RigidBody>()->setKinematic(true);
  RigidBody* loose = ball(17, Vec3(3, 1, 0));
  frames(1);
  Ref<Node> effect = barrel->expl;
  Ref<Barrel> alive = barrel;
  // The shuriken and the falling hazards may both set it off in one frame.
  barrel->Explode();
  // No frame runs between the two calls, so a second push is the one thing that could change this
  // velocity.
  const Vec3 once = loose->velocity();
  EXPECT_GT(glm::length(once), 1);
  barrel->Explode();
  EXPECT_EQ(loose->velocity(), once);
  frames(1);
  EXPECT_FALSE(alive);
  ASSERT_TRUE(effect);
  int effects = 0;
  scene->forEachNode([&](Node& n) { effects += n.name == "Explosion" ? 1 : 0; });
  EXPECT_EQ(effects, 1);
}

TEST_F(BarrelTriggerTest, OneBlastDoesNotSetOffTheNextBarrel) {
  slab(0, 0);
  Barrel* first = spawnBarrel(Vec3(0, 0, 0));
  Barrel* second = spawnBarrel(Vec3(2, 0, 0));
  ASSERT_TRUE(first && second);
  // Half a second for both barrels to come to rest; leftover motion would blur the final speed
  // check.
  frames(30);
  Ref<Barrel> next = second;
  first->Explode();
  frames(90);  // long enough for it to be thrown and land, were it pushed
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->exploded);
  EXPECT_NEAR(glm::length(next->RB->velocity()), 0, 0.05f);
}

}  // namespace
}  // namespace arc::test
