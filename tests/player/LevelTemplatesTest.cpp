// Every level template loads with the player prefab and plays as designed: each stops the
// player at a waypoint with enemies in range and in view.

#include "game/GameModule.h"
#include "game/cutting/Barrel.h"
#include "game/enemies/DroneController.h"
#include "platform/render/Camera.h"
#include "tests/player/PathFixture.h"

namespace arc::test {
namespace {

class LevelTemplatesTest : public PathFixture {
 protected:
  static void SetUpTestSuite() { registerAllComponents(); }
};

// Whether a world point shows on the player's screen.
bool onScreen(const Vec3& world) {
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const Vec3 s = camera->worldToScreenPoint(world);
  return s.z > 0 && s.x > 0 && s.y > 0 && s.x < float(engine().screenWidth) &&
         s.y < float(engine().screenHeight);
}

// Every level stops the player at a guarded waypoint on its ground, and the first levels turn it
// toward the group. Levels 1-5 stop at the first waypoint, where their hint shows, with what the
// hint names on screen: the enemy, and on level 4 a barrel, on level 5 the cover to throw around.
TEST_F(LevelTemplatesTest, EveryLevelStopsAtAGuardedWaypointInView) {
  for (int number = 1; number <= 24; ++number) {
    SetUp();
    SceneController::level = number;
    loadShippedLevel(number);
    player->Init();
    EXPECT_GE(scene->findAllWithTag("Enemy").size(), number == 1 ? 3u : 2u) << "level " << number;
    if (number > 1) {
      EXPECT_GE(scene->findByName("InsertSlots")->childCount(), 2u) << "level " << number;
    }
    ASSERT_TRUE(runUntil([&] { return follower->IsCompleted || player->stopped; }, 60 * 60))
        << "level " << number;
    EXPECT_TRUE(player->stopped) << "level " << number;
    EXPECT_FALSE(player->enemiesInRange.empty()) << "level " << number;
    if (number <= 5) {
      EXPECT_EQ(player->waypointN, 1) << "level " << number;
    }
    frames(120);  // stands on the pad below and turns toward the group
    const Vec3 p = player->node().position();
    EXPECT_NEAR(p.y, player->targetY, 0.05f) << "level " << number;
    if (number > 5) continue;  // later levels arm their guards: the fight has begun by now
    const Vec3 toLook = projectOnPlane(player->targetlookPoint - p, kUp);
    EXPECT_LT(angleBetween(projectOnPlane(player->node().forward(), kUp), toLook), 20)
        << "level " << number;
    ASSERT_TRUE(player->closestEnemy) << "level " << number;
    EXPECT_TRUE(onScreen(player->closestEnemy->position() + Vec3(0, 1.2f, 0)))
        << "level " << number;
    if (number == 4) {
      bool barrelInView = false;
      for (Barrel* b : scene->findAll<Barrel>())
        barrelInView = barrelInView || onScreen(b->node().position() + Vec3(0, 0.5f, 0));
      EXPECT_TRUE(barrelInView);
    }
    if (number == 5) {
      Node* cover = scene->findByName("Cover1");
      ASSERT_TRUE(cover);
      EXPECT_TRUE(onScreen(cover->position()));
    }
  }
}

// Each level, filled at its own level number, leads the player to the end of its path when its
// guards fall: every stop is reached on foot, every guard that holds the player can be reached,
// and nothing holds the player for good.
TEST_F(LevelTemplatesTest, EveryLevelIsWalkedToItsEndWhenItsGuardsFall) {
  for (int number = 1; number <= 24; ++number) {
    SetUp();
    SceneController::level = number;
    loadShippedLevel(number);
    frames(2);  // the slots fill their inserts
    player->Init();
    follower->HorizontalSpeed = 15;  // a brisk walk keeps the run short; stops work the same
    int stops = 0;
    const bool finished = runUntil(
        [&] {
          if (player->dead || follower->IsCompleted) return true;
          if (!player->stopped) return false;
          ++stops;
          // Everything that acts on a standing player falls: enemies within their 16 m watch
          // (the walkers and the axe throwers) and the drones in range.
          const Vec3 p = player->node().position();
          for (EnemyController* enemy : scene->findAll<EnemyController>())
            if (!enemy->dead && distance(enemy->node().position(), p) < 16) {
              enemy->Die();
              scene->destroy(&enemy->node());  // no ragdolls to simulate for the rest of the walk
            }
          for (const Ref<Node>& e : player->enemiesInRange)
            if (e)
              if (auto* drone = e->getComponent<DroneController>()) drone->Die();
          return false;
        },
        60 * 120);
    ASSERT_TRUE(finished) << "level " << number << ": still on its way after two minutes";
    EXPECT_FALSE(player->dead) << "level " << number << " at waypoint " << player->waypointN;
    EXPECT_TRUE(follower->IsCompleted) << "level " << number;
    EXPECT_GT(stops, 0) << "level " << number;
  }
}

// Drawing mode with the shipped data: a stroke across the first guard marks its body and the
// release throws at every mark, then the player is ready for the next stroke.
TEST_F(LevelTemplatesTest, AStrokeAcrossTheFirstGuardOfLevelTwoThrowsAtIt) {
  loadShippedLevel(2);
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
