// Balloons tied by shipped projectiles to shipped loads: a guard and an animal counted and lifted
// away, a walking enemy made to hop, a drone killed, a building released.
#include "game/enemies/EnemyController.h"
#include "game/ropes/LimbLerpFollow.h"
#include "platform/physics/RigidBody.h"
#include "tests/ropes/BalloonFixture.h"

namespace arc::test {
namespace {

using ShippedBalloons = BalloonFixture;

struct LoadCase {
  const char* prefab;
  int balloonsToKill;
};

class BalloonsOnAnEnemy : public ShippedBalloons, public ::testing::WithParamInterface<LoadCase> {};

// A guard (it never walks) takes balloons on its parts, each counted once; the last one kills
// it, and the balloons carry the body up and away, out of the level.
TEST_P(BalloonsOnAnEnemy, CountsEachBalloonKillsAtItsNumberAndLiftsTheBodyAway) {
  const LoadCase& c = GetParam();
  Node* root = place(c.prefab, Vec3(0, 0, 4), lookRotation(-kForward, kUp));
  ASSERT_NE(root, nullptr);
  Ref<EnemyController> enemy = root->getComponent<EnemyController>();
  enemy->tut = true;
  Ref<Node> body(root);
  frames(10);
  const Vec3 chest = root->findDeep("Chest")->position();
  for (int n = 1; n <= c.balloonsToKill; ++n) {
    ASSERT_TRUE(tieOneMore(chest)) << "balloon " << n;
    frames(2);
    if (n < c.balloonsToKill) {
      ASSERT_TRUE(enemy && !enemy->dead) << "still alive with " << n;
      EXPECT_EQ(int(enemy->attachedBalloons.size()), n);
    }
  }
  frames(2);
  EXPECT_TRUE(!enemy || enemy->dead);
  EXPECT_EQ(SceneController::kills, 1);
  ASSERT_TRUE(runUntil([&] { return !body || body->findDeep("Hips")->position().y > 6; }, 300))
      << "the balloons lift the body";
  EXPECT_TRUE(runUntil([&] { return !body; }, 1200)) << "and take it out of the level";
}

INSTANTIATE_TEST_SUITE_P(Shipped, BalloonsOnAnEnemy,
                         ::testing::Values(LoadCase{"prefabs/enemy.json", 3},
                                           LoadCase{"prefabs/animal.json", 5}),
                         [](const auto& info) {
                           return info.param.balloonsToKill == 3 ? "guard" : "animal";
                         });

// A balloon on a leg of a walking enemy counts as a lost leg: it hops on the other.
TEST_F(ShippedBalloons, ABalloonOnALegMakesAWalkingEnemyHop) {
  Node* root = place("prefabs/enemy.json", Vec3(0.4f, 0, 6), lookRotation(-kForward, kUp));
  Ref<EnemyController> enemy = root->getComponent<EnemyController>();
  frames(30);
  ASSERT_TRUE(enemy->walking);
  const Node* shin = root->findDeep("LowerLeg.L");
  ASSERT_TRUE(tieOneMore(shin->position()));
  frames(2);
  EXPECT_FALSE(enemy->hasLeftLeg && enemy->hasRightLeg);
  EXPECT_TRUE(enemy->hopping);
}

TEST_F(ShippedBalloons, ABalloonKillsADrone) {
  Node* drone = place("prefabs/drone.json", Vec3(0, 2, 4));
  ASSERT_NE(drone, nullptr);
  Ref<Node> alive(drone);
  frames(5);
  drone->setActive(true);  // it sleeps until the player comes near, then wakes
  launch(drone->position());
  EXPECT_TRUE(runUntil([&] { return !alive; }, 90));
  EXPECT_EQ(SceneController::kills, 1);
}

TEST_F(ShippedBalloons, ABalloonOnABuildingPieceReleasesTheBuilding) {
  scene->createNode("MaterialHolder")->addComponent<BoxCollider>()->setEnabled(false);
  Node* hut = place("prefabs/inserts/building_hut.json", Vec3(0, 0, 4));
  ASSERT_NE(hut, nullptr);
  frames(10);
  Node* wall = hut->findDeep("WallBack");
  std::vector<RigidBody*> pieces;
  hut->findDeep("Hut")->getComponentsInChildren(pieces);
  ASSERT_FALSE(pieces.empty());
  for (RigidBody* b : pieces)
    ASSERT_TRUE(b->isKinematic()) << "a standing building is held";
  ASSERT_TRUE(tieOneMore(wall->position()));
  for (RigidBody* b : pieces)
    EXPECT_FALSE(b->isKinematic()) << b->node().name;
}

// The trap log holds one balloon down; the second frees it and the two carry it up past its beam.
TEST_F(ShippedBalloons, TwoBalloonsFreeTheTrapLogAndLiftItAway) {
  scene->createNode("MaterialHolder")->addComponent<BoxCollider>()->setEnabled(false);
  Node* trap = place("prefabs/inserts/trap_log.json", Vec3(0, 0, 4));
  ASSERT_NE(trap, nullptr);
  frames(10);
  Node* log = trap->findDeep("Log");
  const float start = log->position().y;
  ASSERT_TRUE(tieOneMore(log->position() + Vec3(-0.6f, 0, 0)));
  frames(30);
  EXPECT_NEAR(log->position().y, start, 0.01f) << "one balloon is held down";
  ASSERT_TRUE(tieOneMore(log->position() + Vec3(0.6f, 0, 0)));
  EXPECT_TRUE(runUntil([&] { return log->position().y > start + 3; }, 120))
      << "risen " << log->position().y - start << " m";
}

// Balloons on a support of a building release it and carry the support off; what it held comes
// down on the enemy standing under it.
struct SupportCase {
  const char* insert;
  const char* support;
};

class BalloonsOnASupport : public ShippedBalloons,
                           public ::testing::WithParamInterface<SupportCase> {};

TEST_P(BalloonsOnASupport, BringTheBuildingDownOnTheEnemyUnderIt) {
  scene->createNode("MaterialHolder")->addComponent<BoxCollider>()->setEnabled(false);
  Node* building = place(GetParam().insert, Vec3(0, 0, 4));
  ASSERT_NE(building, nullptr);
  Node* under = place("prefabs/enemy.json", Vec3(0, 0, 4));
  under->getComponent<EnemyController>()->tut = true;
  Ref<EnemyController> victim(under->getComponent<EnemyController>());
  frames(60);
  ASSERT_TRUE(victim && !victim->dead) << "a standing building kills nobody";
  Node* support = building->findDeep(GetParam().support);
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(tieOneMore(support->position() + kUp * 0.6f)) << "balloon " << i + 1;
  EXPECT_TRUE(runUntil([&] { return !victim || victim->dead; }, 300));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, BalloonsOnASupport,
    ::testing::Values(SupportCase{"prefabs/inserts/building_tower.json", "Post"},
                      SupportCase{"prefabs/inserts/building_gate.json", "Pillar"}),
    [](const auto& info) { return std::string(info.param.support); });

}  // namespace
}  // namespace arc::test
