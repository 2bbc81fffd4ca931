// Drones in the shipped levels: dormant while the player walks up, awake when it stands at the
// guarded waypoint they watch, then closing in, firing and within reach of a throw.
#include <string>

#include "game/GameModule.h"
#include "game/enemies/BulletController.h"
#include "game/enemies/DroneController.h"
#include "game/enemies/HelicopterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/player/PathFixture.h"

namespace arc::test {
namespace {

constexpr uint32_t kAimMask = 345345u;  // what the player's aim ray sees

float flatDistance(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

class LevelDronesTest : public PathFixture {
 protected:
  static void SetUpTestSuite() { registerAllComponents(); }

  std::vector<DroneController*> drones() const { return scene->findAll<DroneController>(true); }
  std::vector<DroneController*> awakeDrones() const {
    std::vector<DroneController*> out;
    for (DroneController* d : drones())
      if (d->node().activeInHierarchy()) out.push_back(d);
    return out;
  }
  // Stands in for the player's throws at a stop the drones do not watch.
  void clearRange() {
    for (const Ref<Node>& enemy : std::vector<Ref<Node>>(player->enemiesInRange))
      if (enemy && enemy->compareTag("Enemy")) {
        enemy->tag = "Untagged";
        player->KilledEnemy(enemy.get());
        scene->destroy(enemy.get());
      }
  }
  // Walks on, clearing every stop where no drone has woken within half a second, until drones
  // are awake and the player stands among them.
  bool walkToTheDrones() {
    int stoodFor = 0;
    return runUntil(
        [&] {
          if (follower->IsCompleted) return true;
          stoodFor = player->stopped ? stoodFor + 1 : 0;
          if (stoodFor == 0) return false;
          if (!awakeDrones().empty()) return true;
          if (stoodFor > 30) clearRange();
          return false;
        },
        60 * 120);
  }
  bool aimRayHits(const DroneController& drone) {
    const Vec3 from = player->node().position();
    const Vec3 to = drone.node().position();
    RaycastHit hit;
    if (!scene->system<PhysicsWorld>().raycast({from, glm::normalize(to - from)}, hit,
                                               distance(from, to) + 2, kAimMask,
                                               QueryTriggers::Ignore))
      return false;
    return hit.collider && &hit.collider->node() == &drone.node();
  }
};

TEST_F(LevelDronesTest, DronesWakeAtTheirWaypointCloseInAndFire) {
  for (int number : {6, 7, 8}) {
    SetUp();
    loadShippedLevel(number);
    frames(10);  // the menu: drones set themselves up before the level starts
    ASSERT_GE(drones().size(), 1u) << "level " << number;
    EXPECT_TRUE(awakeDrones().empty()) << "level " << number;
    player->Init();
    for (DroneController* d : drones())
      EXPECT_EQ(d->PC.get(), player) << "level " << number;

    ASSERT_TRUE(walkToTheDrones()) << "level " << number;
    ASSERT_FALSE(follower->IsCompleted) << "level " << number << ": no drone woke on the way";
    const std::vector<DroneController*> awake = awakeDrones();
    ASSERT_FALSE(awake.empty());
    const Vec3 p = player->node().position();
    std::vector<float> before;
    for (DroneController* d : awake) {
      before.push_back(flatDistance(d->node().position(), p));
      EXPECT_LT(distance(d->node().position(), p), 16)
          << "level " << number << " " << d->node().name;
      EXPECT_TRUE(aimRayHits(*d)) << "level " << number << " " << d->node().name
                                  << ": a throw cannot reach it";
    }
    frames(60 * 5 / 2);  // flying at 1.2 m/s
    ASSERT_TRUE(player->stopped) << "level " << number;
    EXPECT_FALSE(scene->findAll<BulletController>().empty()) << "level " << number;
    for (size_t i = 0; i < awake.size(); ++i) {
      EXPECT_TRUE(awake[i]->shooting) << "level " << number;
      EXPECT_LT(flatDistance(awake[i]->node().position(), p), before[i] - 2) << "level " << number;
    }
  }
}

TEST_F(LevelDronesTest, LevelEightHasAHelicopterForThePlayerToFace) {
  loadShippedLevel(8);
  frames(2);
  player->Init();
  auto* heli = scene->findFirst<HelicopterController>();
  ASSERT_TRUE(heli);
  EXPECT_EQ(player->heli.get(), &heli->node());
  EXPECT_GT(heli->node().position().z, follower->Spline->point(1).z) << "ahead of the path";
}

}  // namespace
}  // namespace arc::test
