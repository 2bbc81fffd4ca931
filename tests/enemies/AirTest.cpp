// Drones that wake, close in and fire volleys, fall when killed; their bullets; helicopter rotors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameModule.h"
#include "game/enemies/BulletController.h"
#include "game/enemies/DroneController.h"
#include "game/enemies/HelicopterController.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/GameTest.h"

namespace arc::test {
namespace {

// Checks drones, their bullets and a helicopter rotor, using the real prefabs in a level stepped
// frame by frame. wakeDrone takes a drone through setup and out of its sleep. The tests then
// adjust the live component and measure positions, turns or shot times. The idle player's stopped
// flag is shared by the drone tests, since a drone engages only a standing player. Tests that loop
// over cases call SetUp again to start each one from a fresh level.
constexpr float kFrame = 1.0f / 60;
const Vec3 kPlayerAt(0, 1.5f, 0);

class AirTest : public GameTest {
 protected:
  PlayerController* player = nullptr;

  void SetUp() override {
    startLevel(7);
    player = addIdlePlayer(kPlayerAt);  // stands or walks on command
    player->stopped = true;
  }

  // A drone that has set itself up dormant and then been woken by the scene.
  DroneController* wakeDrone(Vec3 pos, Vec3 facing = -kForward) {
    Node* n = spawn("prefabs/drone.json", pos);
    if (!n) return nullptr;
    n->setRotation(lookRotation(facing, kUp));
    // This frame lets the drone's setup run, which ends with the node asleep. Waking it afterwards
    // makes the wake the last word, and the caller gets a drone that has not yet had an awake
    // frame.
    frames(1);
    n->setActive(true);
    return n->getComponent<DroneController>();
  }
  std::vector<BulletController*> bullets() const { return scene->findAll<BulletController>(); }
};

TEST_F(AirTest, ADroneSetsItselfUpDormantAtTheRootAndFindsThePlayer) {
  Node* holder = scene->createNode("Slot");
  // The offset makes the drone's local and world positions differ, so a detach that kept the local
  // one would show up as a jump in the position check.
  holder->setPosition(Vec3(3, 0, 0));
  Node* n = spawn("prefabs/drone.json", Vec3(0, 4, 10), holder);
  ASSERT_TRUE(n);
  auto* drone = n->getComponent<DroneController>();
  const Vec3 before = n->position();
  // The standing player is within 16 m all this time, so an awake drone would close in and shoot.
  // The unchanged position and the lack of bullets show that it sleeps.
  frames(30);
  EXPECT_FALSE(n->activeSelf());
  EXPECT_EQ(n->parent(), nullptr);
  EXPECT_EQ(n->position(), before);
  EXPECT_EQ(drone->PC.get(), player);
  ASSERT_TRUE(drone->mesh);
  EXPECT_EQ(drone->mesh->name, "Mesh");
  EXPECT_TRUE(bullets().empty());
}

TEST_F(AirTest, ItClosesInAndShootsOnlyWhileThePlayerStandsNearerThan16m) {
  struct Case {
    const char* what;
    float distance;
    bool standing, engages;
  };
  // The drone is placed at the player's height and straight ahead, so the distance is the z offset
  // alone. The limit is strict: 16 does not engage and 15.9 does.
  const Case cases[] = {{"exactly 16 m", 16, true, false},
                        {"just inside", 15.9f, true, true},
                        {"near but walking", 5, false, false}};
  for (const Case& c : cases) {
    SetUp();
    player->stopped = c.standing;
    DroneController* drone = wakeDrone(kPlayerAt + Vec3(0, 0, c.distance));
    ASSERT_TRUE(drone);
    const Vec3 start = drone->node().position();
    frames(1);
    EXPECT_EQ(drone->shooting, c.engages) << c.what;
    EXPECT_EQ(drone->node().position() != start, c.engages) << c.what;
  }
}

TEST_F(AirTest, ItTurnsTowardThePlayerAndFliesLevelWithoutStopping) {
  DroneController* drone = wakeDrone(Vec3(4, 4, 10), kForward);  // above, facing away
  ASSERT_TRUE(drone);
  drone->speed = 2;
  Node& self = drone->node();
  const Quat before = self.rotation();
  frames(1);
  // The aim is taken from the starting point, because the turn is worked out before the drone has
  // moved noticeably. One frame covers 3/60, or 5 %, of the way from the old rotation to this one.
  const Quat facing = lookRotation(kPlayerAt - Vec3(4, 4, 10), kUp);
  EXPECT_NEAR(angleBetween(self.rotation(), nlerp(before, facing, kFrame * 3)), 0, 0.05f);
  // Ten seconds at 2 m/s is 20 m of flight, while the player is about 10.8 m away on the ground
  // plan. The drone has therefore had time to arrive and must still be close by. Its height stays
  // at 4 although the player is 2.5 m lower.
  frames(600);
  EXPECT_NEAR(self.position().y, 4, 1e-4f);
  const Vec3 toPlayer = kPlayerAt - self.position();
  EXPECT_LT(glm::length(Vec2(toPlayer.x, toPlayer.z)), 1.0f) << "it flew over the player";
  const Vec3 at = self.position();
  frames(1);
  const Vec3 moved = self.position() - at;
  EXPECT_NEAR(glm::length(Vec2(moved.x, moved.z)), 2 * kFrame, 1e-4f)
      << "it keeps flying at full speed instead of hovering";
}

TEST_F(AirTest, VolleysFireEachMuzzleInTurnThenPause) {
  struct Case {
    int muzzles;
  };
  for (const Case c : {Case{1}, Case{2}, Case{3}}) {
    SetUp();
    DroneController* drone = wakeDrone(kPlayerAt + Vec3(0, 2, 8));
    ASSERT_TRUE(drone);
    // A drone that stands still keeps its distance, so the player stays in range for the whole run
    // and only the timing varies.
    drone->speed = 0;
    std::vector<Ref<Node>> muzzles;
    for (int i = 0; i < c.muzzles; ++i) {
      Node* m = scene->createNode("Muzzle" + std::to_string(i), &drone->node());
      // The muzzles sit 0.3 m apart, far more than the 1e-4 tolerance below, so a shot from the
      // wrong muzzle fails the position check.
      m->setLocalPosition(Vec3(0.3f * float(i), -0.1f, 0.4f));
      muzzles.emplace_back(m);
    }
    drone->shootPoints = muzzles;
    drone->shotInterval = 1;
    const double t0 = engine.time.time;
    std::vector<double> shots;
    std::vector<Vec3> where;
    // Counts the bullets already recorded, so each pass handles just the new ones. This relies on
    // findAll listing bullets in creation order and on none being removed during the six seconds.
    size_t seen = 0;
    for (int f = 0; f < 60 * 6; ++f) {
      frames(1);
      auto all = bullets();
      for (; seen < all.size(); ++seen) {
        shots.push_back(engine.time.time - t0);
        // Made after this frame's ticks: it has not moved yet.
        const Vec3 muzzle = muzzles[seen % size_t(c.muzzles)]->position();
        where.push_back(all[seen]->node().position() - muzzle);
      }
    }
    const int n = c.muzzles;
    // Two full volleys are needed, as the check of shots[n] against shots[0] reads the first shot
    // of the second one.
    ASSERT_GE(shots.size(), size_t(2 * n)) << n;
    // The pause runs from the last shot of a volley to the first of the next. With three muzzles
    // the shots come at 0, 0.125 and 0.25 s, and the next volley starts at 1.25 s.
    const double volleyGap = 1 + 0.125 * (n - 1);
    EXPECT_GE(shots[0], 1 - kFrame) << n;
    EXPECT_LE(shots[0], 1.5 + 2 * kFrame) << n;
    for (size_t i = 1; i < shots.size(); ++i) {
      // A multiple of n starts a new volley and so follows the long pause. With one muzzle each
      // index is such a multiple, and all gaps are 1 s.
      const double expected = (i % size_t(n)) != 0 ? 0.125 : 1;
      EXPECT_NEAR(shots[i] - shots[i - 1], expected, 1.5 * kFrame) << n << " shot " << i;
    }
    EXPECT_NEAR(shots[size_t(n)] - shots[0], volleyGap, 1.5 * kFrame) << n;
    for (size_t i = 0; i < where.size(); ++i)
      EXPECT_NEAR(glm::length(where[i]), 0, 1e-4f) << n;
  }
}

TEST_F(AirTest, ADroneWithoutMuzzlesKeepsItsSequenceButFiresNothing) {
  DroneController* drone = wakeDrone(kPlayerAt + Vec3(0, 0, 6));
  ASSERT_TRUE(drone);
  drone->shootPoints.clear();
  frames(300);
  EXPECT_TRUE(drone->shooting);
  EXPECT_TRUE(bullets().empty());
}

TEST_F(AirTest, AKilledDroneDropsItsBodyAndCountsOnce) {
  DroneController* drone = wakeDrone(kPlayerAt + Vec3(0, 3, 20));
  ASSERT_TRUE(drone);
  // These handles turn false when their node is destroyed, which lets the test see the drone go
  // while its mesh lives on.
  Ref<Node> droneNode = &drone->node();
  Ref<Node> mesh = drone->mesh;
  ASSERT_TRUE(mesh);
  frames(2);
  // The balloon projectile's way in: Die then Killed.
  drone->Die();
  drone->Killed();
  drone->Killed();  // a cut in the same frame
  EXPECT_EQ(SceneController::kills, 1);
  EXPECT_EQ(mesh->parent(), nullptr);
  EXPECT_TRUE(mesh->getComponent<Collider>()->enabled());
  EXPECT_FALSE(mesh->getComponent<RigidBody>()->isKinematic());
  const float y = mesh->position().y;
  frames(30);
  EXPECT_FALSE(droneNode);
  ASSERT_TRUE(mesh);
  EXPECT_LT(mesh->position().y, y - 0.5f);
}

TEST_F(AirTest, BulletsSwellAndFlyStraightThroughTheStandingPlayer) {
  DroneController* drone = wakeDrone(kPlayerAt + Vec3(0, 0, 8));
  ASSERT_TRUE(drone);
  drone->speed = 0;
  auto all = bullets();
  for (int f = 0; f < 120 && all.empty(); ++f) {
    frames(1);
    all = bullets();
  }
  ASSERT_FALSE(all.empty());
  Ref<Node> bullet = &all.front()->node();
  const Vec3 dir = bullet->forward();
  const Vec3 p0 = bullet->position();
  const float s0 = bullet->localScale().x;
  frames(1);
  // The scale closes 25/60, about 42 %, of its remaining gap to 1 in a frame. A bullet at 0.1
  // would grow to 0.475.
  const float grown = s0 + (1 - s0) * (kFrame * 25);
  EXPECT_NEAR(bullet->localScale().x, grown, 1e-4f);
  EXPECT_NEAR(glm::length(bullet->position() - (p0 + dir * (10 * kFrame))), 0, 1e-4f);
  float closest = 1e9f;
  // At 10 m/s, 90 frames carry the bullet 15 m, well past a player some 8 m away, so the closest
  // approach falls inside the loop. The handle is tested again after each step because the bullet
  // may go during it.
  for (int f = 0; f < 90 && bullet; ++f) {
    frames(1);
    if (!bullet) break;
    closest = std::min(closest, distance(bullet->position(), kPlayerAt));
    EXPECT_NEAR(glm::dot(bullet->forward(), dir), 1, 1e-5f);
  }
  EXPECT_LT(closest, 0.6f) << "aimed at the player it meets the player";
  EXPECT_FALSE(player->dead) << "bullets harm nothing";
  EXPECT_NEAR(bullet->localScale().x, 1, 1e-3f);
}

TEST_F(AirTest, HelicopterRotorsSpinAboutTheirOwnAxisForThePlayerToFace) {
  Node* heli = spawn("prefabs/helicopter.json", Vec3(5, 6, 20));
  ASSERT_TRUE(heli);
  heli->setRotation(fromEuler(Vec3(0, 0, 20)));  // tilted: the spin stays about the rotor's y
  auto* controller = heli->getComponent<HelicopterController>();
  ASSERT_TRUE(controller->arm);
  controller->rotationSpeed = 90;
  Node& rotor = *controller->arm;
  const Quat before = rotor.localRotation();
  frames(30);
  // Half a second at 90 degrees per second gives 45. Multiplying on the right applies the turn in
  // the rotor's own frame, so the helicopter's tilt does not change the axis.
  EXPECT_NEAR(angleBetween(rotor.localRotation(), before * angleAxis(45, kUp)), 0, 0.05f);
  EXPECT_NEAR(angleBetween(rotor.up(), heli->up()), 0, 0.05f);
}

}  // namespace
}  // namespace arc::test
