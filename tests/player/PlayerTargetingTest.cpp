#include "tests/player/PathFixture.h"

namespace arc::test {
namespace {

// The player stands at the origin facing +z, with the tracking sequence started by Init.
class PlayerTargetingTest : public PathFixture {
 protected:
  void standAtOrigin() {
    addPath({{0, 1.5f, 0}, {0, 1.5f, 40}});
    addPlayer(0.1f);
    player->node().setPosition(Vec3(0, 1.5f, 0));
  }
  // A target enemy far ahead, so that its group is itself and the pulls are easy to read.
  Node* targetAhead(Vec3 feet = Vec3(0, 0, 9)) {
    Node* enemy = addEnemy(feet);
    player->allEnemies = {Ref<Node>(enemy)};
    player->enemiesInRange = {Ref<Node>(enemy)};
    player->closestEnemy = enemy;
    return enemy;
  }
  void settle() { frames(2); }  // colliders join the world on the next step
};

TEST_F(PlayerTargetingTest, ALaterEnemyMustBeFivePercentNearerToWin) {
  standAtOrigin();
  struct Case {
    float earlierDistance;
    bool earlierWins;
  };
  for (const Case c : {Case{9.6f, false}, {9.5f, true}, {9.4f, true}, {12, false}}) {
    Node* last = addEnemy({0, 0, 10});
    Node* earlier = addEnemy({c.earlierDistance, 3, 0});  // height does not count
    player->allEnemies = {Ref<Node>(earlier), Ref<Node>(last)};
    player->FindTarget();
    EXPECT_EQ(player->closestEnemy.get(), c.earlierWins ? earlier : last)
        << "earlier at " << c.earlierDistance;
  }
}

TEST_F(PlayerTargetingTest, DeadOrGoneEnemiesLeaveBothLists) {
  standAtOrigin();
  Node* a = addEnemy({0, 0, 5});
  Node* b = addEnemy({0, 0, 8});
  Node* c = addEnemy({0, 0, 12});
  player->allEnemies = {Ref<Node>(a), Ref<Node>(b), Ref<Node>(c)};
  player->enemiesInRange = {Ref<Node>(a), Ref<Node>(b)};
  a->tag = "Untagged";
  scene->destroy(b);
  frames(1);
  player->FindTarget();
  ASSERT_EQ(player->allEnemies.size(), 1u);
  EXPECT_EQ(player->allEnemies[0].get(), c);
  EXPECT_TRUE(player->enemiesInRange.empty());
  EXPECT_EQ(player->closestEnemy.get(), c);
}

TEST_F(PlayerTargetingTest, AKillCountsAndRetargetsOnTheNextFrame) {
  standAtOrigin();
  Node* near = addEnemy({0, 0, 5});
  Node* far = addEnemy({0, 0, 15});
  player->allEnemies = {Ref<Node>(far), Ref<Node>(near)};
  player->FindTarget();
  ASSERT_EQ(player->closestEnemy.get(), near);
  near->tag = "Untagged";
  player->KilledEnemy(near);
  EXPECT_FALSE(player->closestEnemy);
  EXPECT_EQ(SceneController::kills, 1);
  frames(1);
  EXPECT_EQ(player->closestEnemy.get(), far);
}

TEST_F(PlayerTargetingTest, TrackingEndsAtOnceWithoutEnemies) {
  standAtOrigin();
  player->Init();
  EXPECT_FALSE(player->closestEnemy);
  EXPECT_FLOAT_EQ(player->rotSpeed, 0.1f);
  EXPECT_EQ(scene->sequenceCount(), 0u);

  addEnemy({0, 0, 9});
  player->Init();
  EXPECT_EQ(scene->sequenceCount(), 1u);
  EXPECT_TRUE(player->closestEnemy);
}

TEST_F(PlayerTargetingTest, LooksAtTheGroupAroundTheTargetHalfwayToItsOwnHeight) {
  standAtOrigin();
  Node* target = targetAhead({0, 0, 9});
  addEnemy({2, 0, 9});   // within h / 3 = 3 m of the target
  addEnemy({-8, 0, 9});  // too far to join
  settle();
  player->closestEnemy = target;
  player->LookAtClosest();
  ASSERT_TRUE(player->hasTargetToLookAt);
  // detection volumes at 1.1 m, the group looked at 2 m above: (1.1 + 2 + 1.5) / 2
  EXPECT_NEAR(player->targetlookPoint.x, 1, 1e-3);
  EXPECT_NEAR(player->targetlookPoint.z, 9, 1e-3);
  EXPECT_NEAR(player->targetlookPoint.y, 1.5f, 1e-3);  // never above the player's height
}

TEST_F(PlayerTargetingTest, OneNearAxeTakesTheLookWhileStanding) {
  standAtOrigin();
  targetAhead();
  addAxe({1.0f, 1.5f, 0.5f});  // within 1.2 m: fully
  settle();
  player->LookAtClosest();
  EXPECT_NEAR(player->targetlookPoint.x, 1.0f, 1e-3);
  EXPECT_NEAR(player->targetlookPoint.z, 0.5f, 1e-3);
  EXPECT_FALSE(player->hasAxeClose);  // one axe pulls; it does not form the group
}

TEST_F(PlayerTargetingTest, AFarAxePullsAThirdOfTheWayFromTheAxe) {
  standAtOrigin();
  targetAhead({0, 0, 9});
  addAxe({8, 1.5f, 0});  // 8 m: beyond 7.2 m the look sits a third of the way from axe to group
  settle();
  player->LookAtClosest();
  const Vec3 group(0, 3.1f, 9);
  const Vec3 axe(8, 1.5f, 0);
  const Vec3 expected = (group + 2.0f * axe) / 3.0f;
  EXPECT_NEAR(player->targetlookPoint.x, expected.x, 1e-3);
  EXPECT_NEAR(player->targetlookPoint.z, expected.z, 1e-3);
}

TEST_F(PlayerTargetingTest, TwoAxesReplaceTheGroup) {
  standAtOrigin();
  targetAhead();
  addAxe({-2, 1, 4});
  addAxe({4, 1, 6});
  addAxe({0, 5, 5});  // more than 2 m above the player: ignored
  settle();
  player->LookAtClosest();
  EXPECT_TRUE(player->hasAxeClose);
  EXPECT_FLOAT_EQ(player->rotSpeed, 0.1f);
  EXPECT_NEAR(player->targetlookPoint.x, 1, 1e-3);
  EXPECT_NEAR(player->targetlookPoint.z, 5, 1e-3);
}

TEST_F(PlayerTargetingTest, AnAxeWithoutItsBehaviourIsIgnored) {
  standAtOrigin();
  targetAhead();
  Node* stray = scene->createNode("stray");
  stray->setLayer(27);
  stray->setPosition(Vec3(1, 1.5f, 0.5f));
  stray->addComponent<SphereCollider>()->radius = 0.3f;
  settle();
  player->LookAtClosest();
  EXPECT_NEAR(player->targetlookPoint.z, 9, 1e-3);
}

TEST_F(PlayerTargetingTest, ABarrelInFrontPullsAFarLookUpToAThird) {
  struct Case {
    Vec3 barrel;
    bool pulls;
  };
  for (const Case c : {Case{{6, 0.5f, 6}, true}, {{6, 0.5f, -6}, false}}) {
    SetUp();
    standAtOrigin();
    targetAhead({0, 0, 9});
    addBarrel(c.barrel);
    settle();
    player->LookAtClosest();
    // look = (0, 3.1, 9) is 9 m away: k = 1, so the look moves a third toward the barrel
    const float x = c.pulls ? c.barrel.x / 3 : 0;
    const float z = c.pulls ? (2 * 9 + c.barrel.z) / 3 : 9;
    EXPECT_NEAR(player->targetlookPoint.x, x, 1e-3) << c.barrel.z;
    EXPECT_NEAR(player->targetlookPoint.z, z, 1e-3) << c.barrel.z;
  }
}

TEST_F(PlayerTargetingTest, WhileWalkingNeitherAxesNorBarrelsCount) {
  standAtOrigin();
  targetAhead();
  addAxe({1, 1.5f, 1});
  addAxe({-1, 1.5f, 2});
  addBarrel({2, 0.5f, 5});
  settle();
  follower->IsRunning = true;
  follower->Init();
  player->LookAtClosest();
  EXPECT_FALSE(player->hasAxeClose);
  // two axes while walking make an empty group, which leaves the target's own feet
  EXPECT_NEAR(player->targetlookPoint.x, 0, 1e-3);
  EXPECT_NEAR(player->targetlookPoint.y, 0.75f, 1e-3);
  EXPECT_NEAR(player->targetlookPoint.z, 9, 1e-3);
}

TEST_F(PlayerTargetingTest, BetweenWaypointsTheLookFreezesUntilTheWalkIsNear) {
  standAtOrigin();
  Node* target = targetAhead({0, 0, 9});
  player->enemiesInRange.clear();
  settle();
  player->targetlookPoint = Vec3(42);
  player->timer = 1.0f;
  player->LookAtClosest();
  EXPECT_EQ(player->targetlookPoint, Vec3(42));
  player->timer = 0.2f;
  player->LookAtClosest();
  EXPECT_NEAR(player->targetlookPoint.z, target->position().z, 1e-3);
}

TEST_F(PlayerTargetingTest, TheRangeTriggerListsEnemiesByTheirDetectionVolumes) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 40}});
  addPlayer(5);
  Node* enemy = addEnemy({0, 0, 4});
  Node* prop = scene->createNode("prop");  // another layer: not an enemy
  prop->setPosition(Vec3(1, 1, 1));
  auto* propVolume = prop->addComponent<SphereCollider>();
  propVolume->setTrigger(true);
  frames(3);
  ASSERT_EQ(player->enemiesInRange.size(), 1u);
  EXPECT_EQ(player->enemiesInRange[0].get(), enemy);
  enemy->setPosition(Vec3(0, 0, 30));
  frames(3);
  EXPECT_TRUE(player->enemiesInRange.empty());
}

}  // namespace
}  // namespace arc::test
