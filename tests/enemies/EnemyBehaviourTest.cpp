// Watching, turning, walking and hopping at the player.
#include "platform/anim/Animator.h"
#include "platform/physics/RigidBody.h"
#include "tests/enemies/EnemyFixture.h"

namespace arc::test {
namespace {

using EnemyBehaviourTest = EnemyFixture;

float yawToward(const Node& n, Vec3 target) {
  return angleBetween(projectOnPlane(n.forward(), kUp), projectOnPlane(target - n.position(), kUp));
}

void faceThePlayer(EnemyController& e) {
  e.node().setRotation(fromEuler(0, 180, 0));  // along −z, toward the player at the origin
}

TEST_F(EnemyBehaviourTest, TurnsTowardThePlayerOnlyWhileItStandsWithinSixteenMetres) {
  struct Case {
    const char* what;
    bool standing;
    float distance;
    bool turns;
  };
  const Case cases[] = {{"standing close", true, 8, true},
                        {"walking close", false, 8, false},
                        {"standing at 16 m", true, 16.5f, false}};
  for (const Case& c : cases) {
    SetUp();
    // The enemy looks along +z with the player behind it, a little to the side.
    EnemyController* enemy = spawn(Vec3(1, 0, c.distance), [](EnemyController& e) {
      e.tut = true;  // holds its ground, so only turning is seen
    });
    frames(1);
    const float before = yawToward(enemy->node(), player->node().position());
    stand(c.standing);
    frames(120);
    const float after = yawToward(enemy->node(), player->node().position());
    EXPECT_GT(before, 170) << c.what;
    if (c.turns) {
      EXPECT_LT(after, before - 60) << c.what;
      EXPECT_NEAR(enemy->node().up().y, 1, 1e-4f) << c.what << ": stays upright";
    } else {
      EXPECT_NEAR(after, before, 1e-3f) << c.what;
    }
  }
}

TEST_F(EnemyBehaviourTest, WalksAtTheStandingPlayerAfterItsCountdownAndKeepsGoingWhenItWalksOn) {
  EnemyController* enemy = spawn(Vec3(0, 0, 10), [](EnemyController& e) {
    e.walkSpeed = 1.5f;
    faceThePlayer(e);
  });
  stand(true);
  frames(5);  // 0.083 s: still counting down
  ASSERT_TRUE(enemy->anim);
  Animator* anim = enemy->anim.get();
  EXPECT_FALSE(enemy->walking);
  EXPECT_GT(enemy->t, 0);
  frames(10);
  EXPECT_TRUE(enemy->walking);
  EXPECT_FALSE(enemy->hopping);
  EXPECT_TRUE(anim->getBool("walking"));
  EXPECT_FALSE(anim->getBool("hopping"));
  EXPECT_FALSE(anim->applyRootMotion);
  frames(90);
  EXPECT_EQ(anim->currentStateName(), "Walk");
  const Vec3 v = enemy->RB->velocity();
  EXPECT_NEAR(length(v), 1.5f, 1e-3f);
  EXPECT_NEAR(dot(normalizeSafe(v), enemy->node().forward()), 1, 1e-3f);
  EXPECT_LT(enemy->node().position().z, 8.6f);  // came toward the player at z = 0

  // The player walks on: the enemy takes no new decision, and the ground's friction brings it
  // to a stop within a few tenths of a metre.
  stand(false);
  const Vec3 heading = enemy->node().forward();
  const float z = enemy->node().position().z;
  frames(60);
  EXPECT_LT(length(enemy->RB->velocity()), 0.05f);
  EXPECT_NEAR(dot(enemy->node().forward(), heading), 1, 1e-5f);
  EXPECT_LT(enemy->node().position().z, z);
  EXPECT_GT(enemy->node().position().z, z - 0.6f);
  EXPECT_TRUE(enemy->walking) << "still in its walk, only held by the ground";
}

TEST_F(EnemyBehaviourTest, OneLeggedEnemyHopsByRootMotionAndWalksAgainWhenTheLegIsBack) {
  EnemyController* enemy = spawn(Vec3(0, 0, 10), faceThePlayer);
  stand(true);
  frames(30);
  ASSERT_TRUE(enemy->walking);
  enemy->hasLeftLeg = false;  // a balloon lifts the leg
  frames(1);
  EXPECT_TRUE(enemy->hopping);
  EXPECT_FALSE(enemy->walking);
  Animator* anim = enemy->anim.get();
  EXPECT_TRUE(anim->getBool("hopping"));
  EXPECT_FALSE(anim->getBool("walking"));
  EXPECT_TRUE(anim->applyRootMotion);
  const Vec3 v = enemy->RB->velocity();
  EXPECT_NEAR(length(Vec3(v.x, 0, v.z)), 0, 1e-4f) << "the walk stops; gravity keeps its hold";
  const float z = enemy->node().position().z;
  frames(120);
  EXPECT_EQ(anim->currentStateName(), "Hop");
  EXPECT_LT(enemy->node().position().z, z - 1.2f);  // about 1 m/s toward the player

  enemy->hasLeftLeg = true;  // the balloon is gone
  frames(1);
  EXPECT_TRUE(enemy->walking);
  EXPECT_FALSE(enemy->hopping);
  EXPECT_FALSE(anim->applyRootMotion);
}

TEST_F(EnemyBehaviourTest, GuardsAndPlatformEnemiesHoldTheirGroundAndAnimalsNeverHop) {
  struct Case {
    const char* what;
    bool tut, platform, animal, oneLeg;
    bool walks, hops;
  };
  const Case cases[] = {
      {"trap guard", true, false, false, false, false, false},
      {"platform enemy", false, true, false, false, false, false},
      {"one-legged trap guard", true, false, false, true, false, false},
      {"animal", false, false, true, false, true, false},
      {"one-legged animal", false, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    EnemyController* enemy = spawn(Vec3(0, 0, 10), [&](EnemyController& e) {
      e.tut = c.tut;
      e.onPlatform = c.platform;
      e.animal = c.animal;
      e.hasRightLeg = !c.oneLeg;
    });
    stand(true);
    frames(60);
    EXPECT_EQ(enemy->walking, c.walks) << c.what;
    EXPECT_EQ(enemy->hopping, c.hops) << c.what;
    if (!c.walks) {
      EXPECT_NEAR(enemy->node().position().z, 10, 1e-3f) << c.what;
    }
  }
}

TEST_F(EnemyBehaviourTest, SetupDetachesTheEnemyAndGivesItsAnimatorAnOffset) {
  Node* holder = scene->createNode("Slot");
  holder->setPosition(Vec3(3, 0, 4));
  EnemyController* enemy = spawn(Vec3(0), [&](EnemyController& e) {
    e.node().setParent(holder, false);
    e.animal = true;
  });
  frames(1);
  EXPECT_EQ(enemy->node().parent(), nullptr);
  // Standing on the floor: it settles by the ground contact's few millimetres at most.
  EXPECT_NEAR(distance(enemy->node().position(), Vec3(3, 0, 4)), 0, 0.01f);
  EXPECT_FLOAT_EQ(enemy->startY, enemy->node().position().y);
  EXPECT_EQ(enemy->RB.get(), enemy->getComponent<RigidBody>());
  EXPECT_EQ(enemy->PC.get(), player);
  ASSERT_TRUE(enemy->anim);
  const float offset = enemy->anim->getFloat("offset");
  EXPECT_GE(offset, 0);
  EXPECT_LE(offset, 1);
  EXPECT_FALSE(enemy->anim->fireEvents);  // an animal never calls the throw events
}

}  // namespace
}  // namespace arc::test
