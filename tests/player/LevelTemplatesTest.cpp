// Every level template loads with the player prefab and plays as designed: level 1 is walked to
// its end without a stop; every other level stops the player at a waypoint with enemies in range.
#include <cstdio>

#include "game/GameModule.h"
#include "platform/core/Assets.h"
#include "platform/render/Camera.h"
#include "tests/player/PathFixture.h"

namespace arc::test {
namespace {

class LevelTemplatesTest : public PathFixture {
 protected:
  static void SetUpTestSuite() { registerAllComponents(); }
  void loadLevel(int number) {
    char path[64];
    std::snprintf(path, sizeof path, "levels/level%02d.json", number);
    std::string error;
    Node* level = Assets::instance().loadTemplate(path, error);
    ASSERT_TRUE(level) << error;
    Node* rig = Assets::instance().loadTemplate("prefabs/player.json", error);
    ASSERT_TRUE(rig) << error;
    scene->instantiate(*level);
    scene->instantiate(*rig);
    player = scene->findFirst<PlayerController>();
    ASSERT_TRUE(player);
    follower = player->follower.get();
    ASSERT_TRUE(follower);
  }
};

TEST_F(LevelTemplatesTest, LevelOneIsWonByWalkingAlone) {
  loadLevel(1);
  player->Init();
  ASSERT_TRUE(follower->Spline);
  EXPECT_NEAR(distance(follower->Spline->point(0), player->node().position()), 0, 1e-3);
  ASSERT_TRUE(runUntil([&] { return follower->IsCompleted || player->stopped; }, 60 * 30));
  EXPECT_TRUE(follower->IsCompleted);
  EXPECT_FALSE(player->stopped);
  EXPECT_EQ(player->waypointN, follower->Spline->curveCount());
}

TEST_F(LevelTemplatesTest, EveryLaterLevelStopsAtAGuardedWaypoint) {
  for (int number = 2; number <= 8; ++number) {
    SetUp();
    loadLevel(number);
    player->Init();
    EXPECT_GE(scene->findAllWithTag("Enemy").size(), 2u) << "level " << number;
    EXPECT_GE(scene->findByName("InsertSlots")->childCount(), 2u) << "level " << number;
    ASSERT_TRUE(runUntil([&] { return follower->IsCompleted || player->stopped; }, 60 * 60))
        << "level " << number;
    EXPECT_TRUE(player->stopped) << "level " << number;
    EXPECT_FALSE(player->enemiesInRange.empty()) << "level " << number;
    frames(120);  // stands on the pad below and turns toward the group
    const Vec3 p = player->node().position();
    EXPECT_NEAR(p.y, player->targetY, 0.05f) << "level " << number;
    const Vec3 toLook = projectOnPlane(player->targetlookPoint - p, kUp);
    EXPECT_LT(angleBetween(projectOnPlane(player->node().forward(), kUp), toLook), 20)
        << "level " << number;
  }
}

// Drawing mode with the shipped data: a stroke across the first guard marks its body and the
// release throws at every mark, then the player is ready for the next stroke.
TEST_F(LevelTemplatesTest, AStrokeAcrossTheFirstGuardOfLevelTwoThrowsAtIt) {
  loadLevel(2);
  player->trajectoryControls = false;
  player->drawingControls = true;
  player->Init();
  ASSERT_TRUE(runUntil([&] { return player->stopped; }, 60 * 60));
  frames(120);
  ASSERT_TRUE(player->closestEnemy);
  const Camera* camera = Camera::main();
  ASSERT_TRUE(camera);
  const Vec3 chest = player->closestEnemy->position() + Vec3(0, 1.1f, 0);
  const Vec3 c = camera->worldToScreenPoint(chest);
  const auto finger = [&](PointerEvent::Type type, float dx) {
    engine.input.queue({type, 0, Vec2(c.x + dx, c.y)});
    frames(1);
  };
  const int kills = SceneController::kills;
  finger(PointerEvent::Type::Press, -120);
  for (float dx = -100; dx <= 120; dx += 20)
    finger(PointerEvent::Type::Move, dx);
  // The stroke began beside the guard: its first sample marked the ground there.
  size_t onGuard = 0;
  for (const Ref<Node>& root : player->drawingModeRoots)
    if (root && root->isChildOf(player->closestEnemy.get())) ++onGuard;
  EXPECT_GE(onGuard, 1u);
  EXPECT_TRUE(player->ignoreFirst);
  const size_t pooled = player->poolHolder->childCount();
  finger(PointerEvent::Type::Release, 120);
  ASSERT_TRUE(runUntil([&] { return !player->shooting; }, 120));
  EXPECT_FALSE(player->aiming);
  EXPECT_LT(player->poolHolder->childCount(), pooled);
  EXPECT_TRUE(runUntil([&] { return SceneController::kills > kills; }, 180));
}

}  // namespace
}  // namespace arc::test
