#include <algorithm>

#include "platform/ui/UIGroup.h"
#include "tests/player/PathFixture.h"

namespace arc::test {
namespace {

class PlayerLocomotionTest : public PathFixture {
 protected:
  // Two curves along +z with a waypoint at z = 10; an enemy 4 m past it, off to the side.
  void buildStopScene(float waypointTwist) {
    addGround();
    addPath({{0, 1.5f, 0}, {0, 1.5f, 10}, {0, 1.5f, 20}}, {0, waypointTwist, 0});
    addPlayer();
    addEnemy({3, 0, 14});
    player->Init();
  }
};

TEST_F(PlayerLocomotionTest, WalksStopsWithAnEnemyInRangeAndResumesWhenTheRangeEmpties) {
  buildStopScene(0);
  frames(10);
  EXPECT_FALSE(follower->IsRunning);  // the first walk waits 0.25 s
  ASSERT_TRUE(runUntil([&] { return follower->IsRunning; }, 30));

  ASSERT_TRUE(runUntil([&] { return player->stopped; }));
  EXPECT_EQ(player->waypointN, 1);
  EXPECT_FALSE(follower->IsRunning);
  EXPECT_NEAR(player->node().position().z, 10, 0.2f);
  EXPECT_NEAR(player->targetY, 1.5f, 1e-3);  // the ground probe found the floor at 0
  ASSERT_EQ(player->enemiesInRange.size(), 1u);

  frames(200);  // stays while the enemy is in range, turning toward it
  EXPECT_TRUE(player->stopped);
  const Vec3 toEnemy = normalizeSafe(Vec3(3, 0, 4));
  EXPECT_LT(angleBetween(projectOnPlane(player->node().forward(), kUp), toEnemy), 3);

  Node* enemy = player->enemiesInRange[0].get();
  enemy->tag = "Untagged";  // how a dying enemy leaves the lists
  player->KilledEnemy(enemy);
  EXPECT_EQ(SceneController::kills, 1);
  frames(2);
  EXPECT_TRUE(player->enemiesInRange.empty());
  frames(int(1.5f / kFrame));
  EXPECT_TRUE(player->stopped);  // 1.6 s before the walk resumes
  frames(10);
  EXPECT_FALSE(player->stopped);
  EXPECT_TRUE(follower->IsRunning);

  ASSERT_TRUE(runUntil([&] { return follower->IsCompleted; }));
  EXPECT_EQ(player->waypointN, 2);
  EXPECT_EQ(SceneController::progress, 100);
}

TEST_F(PlayerLocomotionTest, ATwistedWaypointNeverStopsThePlayer) {
  struct Case {
    float twist;
    bool stops;
  };
  for (const Case c : {Case{0, true}, {4.5f, true}, {5.2f, false}, {12, false}, {-8, false}}) {
    SetUp();
    buildStopScene(c.twist);
    ASSERT_TRUE(runUntil([&] { return player->waypointN > 0; }));
    EXPECT_FALSE(player->enemiesInRange.empty()) << "twist " << c.twist;
    EXPECT_EQ(player->stopped, c.stops) << "twist " << c.twist;
    EXPECT_EQ(follower->IsRunning, !c.stops) << "twist " << c.twist;
  }
}

TEST_F(PlayerLocomotionTest, AWaypointWithoutATargetDoesNotStop) {
  buildStopScene(0);
  ASSERT_TRUE(runUntil([&] { return follower->IsRunning; }));
  player->allEnemies.clear();  // tracking ends with no target
  ASSERT_TRUE(runUntil([&] { return player->waypointN > 0; }));
  EXPECT_FALSE(player->enemiesInRange.empty());
  EXPECT_FALSE(player->stopped);
}

TEST_F(PlayerLocomotionTest, TheWalkCannotStartBeforeTheLevelDoes) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 10}});
  addPlayer();
  SceneController::levelActive = false;
  player->Init();
  frames(120);
  EXPECT_FALSE(follower->IsRunning);
  EXPECT_NEAR(player->node().position().z, 0, 1e-4);
}

TEST_F(PlayerLocomotionTest, RollsWithThePathWhileWalking) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 30}}, {15, 15});
  addPlayer();
  player->Init();
  ASSERT_TRUE(runUntil([&] { return follower->IsRunning; }));
  frames(5);
  EXPECT_NEAR(player->node().localEulerAngles().z, 15, 0.01f);
  follower->IsRunning = false;
  frames(1);
  EXPECT_NEAR(player->node().localEulerAngles().z, 0, 0.01f);
}

// The standing player dies to an enemy within reach, measured flat at the player's own height.
TEST_F(PlayerLocomotionTest, DiesOnlyWhileStandingToAnEnemyWithinReach) {
  struct Case {
    Vec3 enemyFeet;
    bool animal;
    float minDis;
    bool walking;
    bool dies;
  };
  const Case cases[] = {
      {{1.0f, -6, 0}, false, 2, false, true},     // far below but close across the ground
      {{1.3f, 0, 0}, false, 2, false, false},     // beyond 1.25 m
      {{1.0f, 0, 0}, false, 2, true, false},      // walking players cannot die
      {{1.8f, 0, 0}, true, 2, false, true},       // an animal reaches 2 m
      {{1.0f, 0, 0}, true, 0.5f, false, false}};  // ...or as far as its own reach
  for (const Case& c : cases) {
    SetUp();
    addPath({{0, 1.5f, 0}, {0, 1.5f, 40}});
    addPlayer(0.1f);
    player->Init();
    Node* enemy = addEnemy(c.enemyFeet, c.animal, c.minDis);
    player->closestEnemy = enemy;
    follower->IsRunning = c.walking;
    player->stopped = !c.walking;
    player->update();
    EXPECT_EQ(player->dead, c.dies) << "enemy at x " << c.enemyFeet.x;
    if (c.dies) {
      EXPECT_EQ(player->timeTarget, 0);
    }
  }
}

TEST_F(PlayerLocomotionTest, TimeScaleEasesAroundItsTarget) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 40}});
  addPlayer();
  SceneController::levelActive = false;  // the easing runs either way
  player->timeTarget = 0.25f;
  frames(1);
  const float firstStep = engine.time.timeScale;
  EXPECT_NEAR(firstStep, lerp(1, 0.2f, kFrame * 8), 1e-5);  // toward 0.2 from above
  EXPECT_FLOAT_EQ(engine.time.fixedDeltaTime, firstStep * 0.016666668f);
  frames(600);
  EXPECT_NEAR(engine.time.timeScale, 0.25f, 0.03f);

  engine.time.timeScale = 0.1f;  // from below it heads for 0.3
  frames(1);
  EXPECT_NEAR(engine.time.timeScale, lerp(0.1f, 0.3f, kFrame * 0.1f * 5), 1e-5);

  player->timeTarget = 1;  // equal: it stays where it is
  engine.time.timeScale = 1;
  frames(1);
  EXPECT_EQ(engine.time.timeScale, 1);
}

TEST_F(PlayerLocomotionTest, AfterDeathTimeDecaysAndNeverRises) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 40}});
  addPlayer();
  player->Init();
  player->Die();
  ASSERT_TRUE(player->dead);
  float previous = engine.time.timeScale;
  for (int i = 0; i < 600; ++i) {
    frames(1);
    ASSERT_LE(engine.time.timeScale, previous);
    previous = engine.time.timeScale;
  }
  EXPECT_LT(previous, 0.05f);
  player->Die();  // a second death changes nothing
  EXPECT_EQ(player->timeTarget, 0);
}

TEST_F(PlayerLocomotionTest, StandingSettlesOnTheGroundBelow) {
  Node* step = addGround(Vec3(0, 1, 10), Vec3(6, 2, 6));  // top at 2 m
  (void)step;
  addPath({{0, 3.5f, 0}, {0, 3.5f, 10}, {0, 3.5f, 20}});
  addPlayer();
  player->node().setPosition(Vec3(0, 6, 10));
  player->FindGround();
  EXPECT_NEAR(player->targetY, 3.5f, 1e-3);
  player->node().setPosition(Vec3(0, 6, 30));  // nothing below: keeps the last height
  player->FindGround();
  EXPECT_NEAR(player->targetY, 3.5f, 1e-3);
}

TEST_F(PlayerLocomotionTest, AimingSlowsTimeMoreWhenWalkingFast) {
  addPath({{0, 1.5f, 0}, {0, 1.5f, 200}});
  addPlayer();
  addEnemy({0, 0, 100});
  player->Init();
  player->aiming = true;
  player->GetTimeTarget();
  EXPECT_FLOAT_EQ(player->timeTarget, 0.25f);
  follower->HorizontalSpeed = 30;
  ASSERT_TRUE(runUntil([&] { return follower->IsRunning && follower->m_t > 0.05f; }));
  player->GetTimeTarget();
  EXPECT_NEAR(player->timeTarget, 0.05f, 1e-3);
  player->aiming = false;
  player->GetTimeTarget();
  EXPECT_EQ(player->timeTarget, 1);
}

TEST_F(PlayerLocomotionTest, TheTutorialHintShowsAtTheFirstGuardedStopOfTheFirstFiveLevels) {
  struct Case {
    int level;
    bool hints;
  };
  for (const Case c : {Case{1, true}, {5, true}, {6, false}}) {
    SetUp();
    buildStopScene(0);
    // The controller's node stays inactive: only its panel requests are watched.
    Node* game = scene->createNode("Game");
    game->setActive(false);
    auto* SC = game->addComponent<SceneController>();
    UIGroup* panel = scene->createNode("Tutorial", game)->addComponent<UIGroup>();
    for (Ref<UIGroup>* slot :
         {&SC->tutorial, &SC->tutorial2, &SC->tutorial3, &SC->tutorial4, &SC->tutorial5})
      *slot = panel;
    player->SC = SC;
    SceneController::level = c.level;
    const auto requested = [&](const std::vector<Ref<UIGroup>>& list) {
      return std::find(list.begin(), list.end(), Ref<UIGroup>(panel)) != list.end();
    };

    ASSERT_TRUE(runUntil([&] { return player->stopped; })) << c.level;
    frames(5);
    EXPECT_EQ(requested(SC->objsInFadeIn), c.hints) << c.level;
    EXPECT_FALSE(requested(SC->objsInFadeOut)) << c.level;

    Node* enemy = player->enemiesInRange[0].get();
    enemy->tag = "Untagged";
    player->KilledEnemy(enemy);
    ASSERT_TRUE(runUntil([&] { return !player->stopped; })) << c.level;
    frames(2);
    EXPECT_EQ(requested(SC->objsInFadeOut), c.hints) << c.level;
    EXPECT_EQ(player->showedTut, c.hints) << c.level;

    // Once hidden it stays hidden, even if the player stands guarded again.
    SC->objsInFadeIn.clear();
    player->stopped = true;
    player->enemiesInRange.emplace_back(addEnemy({0, 0, 30}));
    frames(3);
    EXPECT_FALSE(requested(SC->objsInFadeIn)) << c.level;
  }
}

}  // namespace
}  // namespace arc::test
