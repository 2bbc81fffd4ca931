// The axe throw and the random armour.
#include "platform/anim/Animator.h"
#include "tests/enemies/EnemyFixture.h"

namespace arc::test {
namespace {

using EnemyArmsTest = EnemyFixture;

// The flags mark the stages of one throw: releasedAxe when it begins, thrown on the axe when it
// leaves the hand, thrownAxe when the enemy is done and may walk. Each wait is capped in frames,
// so a stage that never comes fails the test and can't hang it.
TEST_F(EnemyArmsTest, AnArmedEnemyThrowsOnceThenWalks) {
  AxeSpy* axe = nullptr;
  EnemyController* enemy = spawn(Vec3(0, 0, 10), [&](EnemyController& e) { axe = giveAxe(e); });
  frames(1);
  // The countdown may already have lost one frame by now, so the lower bound is 0.05 - 1/60, about
  // 0.033 s.
  EXPECT_GE(enemy->t, 0.05f - kFrame);  // an armed enemy draws its own reaction time
  EXPECT_LE(enemy->t, 0.25f);
  stand(true);
  ASSERT_TRUE(runUntil([&] { return enemy->releasedAxe; }, 30));
  EXPECT_FALSE(enemy->walking);  // the throw comes first
  ASSERT_TRUE(runUntil([&] { return axe->thrown; }, 120));
  EXPECT_EQ(axe->node().parent(), nullptr);  // the axe left the hand
  EXPECT_EQ(axe->rotationSpeeds, 1);
  EXPECT_EQ(axe->throws, 1);
  ASSERT_TRUE(runUntil([&] { return enemy->thrownAxe; }, 120));
  frames(1);
  EXPECT_TRUE(enemy->walking);
  frames(120);
  EXPECT_EQ(axe->throws, 1);  // never a second throw
  enemy->ResetAxe();          // the axe is gone from the hand: nothing changes
  EXPECT_TRUE(enemy->hasAxe);
  EXPECT_TRUE(enemy->releasedAxe);
}

// Both enemies get an axe and see the same standing player, so the flags tut and hopping alone
// account for the difference. The hopper is checked after the guard's whole throw, which gives it
// the same time to act.
TEST_F(EnemyArmsTest, AGuardGoesBackAfterItsThrowAndAHoppingEnemyNeverThrows) {
  EnemyController* guard = spawn(Vec3(0, 0, 10), [&](EnemyController& e) {
    giveAxe(e);
    e.tut = true;
  });
  EnemyController* hopper = spawn(Vec3(3, 0, 10), [&](EnemyController& e) {
    giveAxe(e);
    e.hopping = true;
  });
  stand(true);
  ASSERT_TRUE(runUntil([&] { return guard->thrownAxe; }, 240));
  frames(2);
  EXPECT_EQ(guard->anim->currentStateName(), "GoBack");
  EXPECT_FALSE(guard->walking);
  EXPECT_FALSE(hopper->releasedAxe);
  EXPECT_EQ(hopper->anim->currentStateName(), "Idle");
}

TEST_F(EnemyArmsTest, ABalloonOnTheAxeArmDisarmsAndDeathDropsTheAxe) {
  AxeSpy* axe = nullptr;
  EnemyController* enemy = spawn(Vec3(0, 0, 10), [&](EnemyController& e) { axe = giveAxe(e); });
  frames(1);
  // The flag is set by hand to put the enemy in mid-throw with the axe still in its hand. This is
  // the state in which ResetAxe must clear both flags, unlike after a finished throw.
  enemy->releasedAxe = true;
  enemy->ResetAxe();
  EXPECT_FALSE(enemy->hasAxe);
  EXPECT_FALSE(enemy->releasedAxe);
  enemy->hasAxe = true;  // the balloon let go: armed again, ready to throw anew
  enemy->Die();
  // Death lets go of an axe that is still held by calling Throw and Caught once each.
  EXPECT_EQ(axe->throws, 1);
  EXPECT_EQ(axe->catches, 1);
}

TEST_F(EnemyArmsTest, AnUnarmedEnemyHidesItsAxe) {
  Node* axeNode = nullptr;
  EnemyController* enemy = spawn(Vec3(0, 0, 10), [&](EnemyController& e) {
    giveAxe(e);
    e.hasAxe = false;
    axeNode = e.axe.get();
  });
  frames(1);
  EXPECT_FALSE(axeNode->activeSelf());
  EXPECT_FALSE(enemy->hasAxe);
  // The axe node is only hidden, so a release that ignored hasAxe would still find it and detach
  // it from the hand.
  enemy->Release();  // nothing to throw
  EXPECT_NE(axeNode->parent(), nullptr);
}

// Eleven inactive armour groups on the enemy, as allArmor expects them.
void addArmorGroups(Scene& scene, EnemyController& e) {
  for (int i = 0; i < 11; ++i) {
    Node* group = scene.createNode("Armor" + std::to_string(i), &e.node());
    group->setActive(false);
    e.allArmor.emplace_back(group);
  }
}

// Adds the seven flags as 0 or 1, so the result runs from 0 to 7. A flag that covers a pair of
// groups still counts as one piece.
int armorPieces(const EnemyController& e) {
  return int(e.helmet) + e.body + e.hips + e.thighs + e.calves + e.arms + e.forearms;
}

TEST_F(EnemyArmsTest, ArmourGrowsWithTheLevelAndNeverComesInBalloonMode) {
  struct Case {
    int level;
    bool balloons;
    int mostPieces;
  };
  const Case cases[] = {
      {1, false, 0}, {3, false, 0}, {10, true, 0}, {10, false, 7}, {25, false, 7}};
  for (const Case& c : cases) {
    // Each case needs an empty scene and a new player. SetUp also puts the level back to 1, so the
    // level and the control mode must be set after it.
    SetUp();
    SceneController::level = c.level;
    player->balloonControls = c.balloons;
    std::vector<EnemyController*> enemies;
    for (int i = 0; i < 60; ++i)
      enemies.push_back(
          spawn(Vec3(float(i), 0, 40), [&](EnemyController& e) { addArmorGroups(*scene, e); }));
    frames(1);
    int most = 0, bare = 0;
    for (EnemyController* e : enemies) {
      const int pieces = armorPieces(*e);
      most = std::max(most, pieces);
      bare += pieces == 0;
      // Each flag switches on exactly its groups.
      const bool flags[] = {e->helmet, e->body, e->hips, e->thighs,   e->thighs,  e->calves,
                            e->calves, e->arms, e->arms, e->forearms, e->forearms};
      // Helmet, body and hips own one group each and the other four flags own two neighbouring
      // groups each: 3 + 4 x 2 = 11.
      for (size_t g = 0; g < 11; ++g)
        EXPECT_EQ(e->allArmor[g]->activeSelf(), flags[g]) << "level " << c.level << " group " << g;
    }
    if (c.mostPieces == 0) {
      EXPECT_EQ(most, 0) << "level " << c.level;
    } else {
      // From level 10 on: no armour with chance 3/10, else 1 to 7 pieces.
      EXPECT_GE(most, 5) << "level " << c.level;
      EXPECT_LE(most, 7) << "level " << c.level;
      // Of 60 enemies 60 x 0.3 = 18 are expected to be bare, with a standard deviation of about
      // 3.5. The allowed 7 to 31 lies about three deviations or more to either side.
      EXPECT_GT(bare, 6) << "level " << c.level;
      EXPECT_LT(bare, 32) << "level " << c.level;
    }
  }
}

// The fixture's level 1 gives no random armour, so the helmet can only come from the preset flag.
// Its group was created inactive and must still be switched on.
TEST_F(EnemyArmsTest, PresetArmourStaysOn) {
  EnemyController* enemy = spawn(Vec3(0, 0, 10), [&](EnemyController& e) {
    addArmorGroups(*scene, e);
    e.helmet = true;
  });
  frames(1);
  EXPECT_TRUE(enemy->helmet);
  EXPECT_TRUE(enemy->allArmor[0]->activeSelf());
  EXPECT_FALSE(enemy->allArmor[1]->activeSelf());
}

}  // namespace
}  // namespace arc::test
