// The scene's drone watch: wakes its nodes once, when the player comes within a flat distance or
// passes a given number of waypoints, and only after each node's own setup has run.
#include <gtest/gtest.h>

#include <string>

#include "game/GameModule.h"
#include "game/enemies/ActivateOnApproach.h"
#include "game/enemies/DroneController.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"

namespace arc::test {
namespace {

// Checks a trigger that switches on a list of nodes, by moving a disabled player by hand and
// stepping the engine. SetUp builds a fresh scene with that player, a watch at z = 20 and a
// sleeping target. A test then sets a condition on the watch, places the player or its waypoint
// count, runs frames and reads activeSelf. The level flag is static, so it outlives the scene:
// SetUp raises it and TearDown must lower it again.
constexpr float kFrame = 1.0f / 60;
const Vec3 kWatchAt(0, 0, 20);

class ActivateOnApproachTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene* scene = nullptr;
  PlayerController* player = nullptr;
  ActivateOnApproach* watch = nullptr;
  Node* target = nullptr;

  static void SetUpTestSuite() { registerAllComponents(); }

  void SetUp() override {
    log::setStderr(false);
    random().seed(7);
    scene = &engine.resetScene();
    engine.time.fixedDeltaTime = kFrame;
    SceneController::levelActive = true;
    Node* p = scene->createNode("Player");
    p->setPosition(Vec3(0, 1.5f, 0));
    player = p->addComponent<PlayerController>();
    player->setEnabled(false);  // placed and counted by hand
    Node* w = scene->createNode("Watch");
    w->setPosition(kWatchAt);
    watch = w->addComponent<ActivateOnApproach>();
    target = scene->createNode("Target");
    target->setActive(false);
    // The watch keeps its default distance and waypoint here. Those defaults leave both conditions
    // off, so each test switches on just the one it is about.
    watch->targets = {target};
  }
  void TearDown() override { SceneController::levelActive = false; }

  Node* spawnDrone(Vec3 pos) {
    std::string error;
    Node* tmpl = Assets::instance().loadTemplate("prefabs/drone.json", error);
    // EXPECT is used because gtest's ASSERT macros cannot leave a function that returns a value.
    // The null return carries the failure to the caller, which asserts on it.
    EXPECT_TRUE(tmpl) << error;
    if (!tmpl) return nullptr;
    Node* n = scene->instantiate(*tmpl);
    n->setPosition(pos);
    return n;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(kFrame);
  }
};

TEST_F(ActivateOnApproachTest, WakesWhenThePlayerComesWithinTheFlatDistance) {
  watch->distance = 6;
  struct Step {
    Vec3 player;
    bool awake;
  };
  // The steps share one scene and the watch fires once, so the waking step has to come last. There
  // the player is 3 m sideways and 5 m along from the watch, about 5.83 m on the ground. A
  // distance that counted the height of 30 would keep the target asleep.
  const Step steps[] = {
      {Vec3(0, 1.5f, 0), false},
      {Vec3(0, 1.5f, 13.9f), false},  // 6.1 m short
      {Vec3(3, 30, 15), true},        // 5.8 m away on the ground plan, far above
  };
  for (const Step& s : steps) {
    player->node().setPosition(s.player);
    frames(1);
    EXPECT_EQ(target->activeSelf(), s.awake) << s.player.z;
  }
}

TEST_F(ActivateOnApproachTest, WakesWhenThePlayerHasPassedTheWaypoint) {
  watch->waypoint = 2;
  player->node().setPosition(kWatchAt);  // standing on it does not count: distance is off
  for (int passed : {0, 1}) {
    player->waypointN = passed;
    frames(3);
    EXPECT_FALSE(target->activeSelf()) << passed;
  }
  player->waypointN = 2;
  frames(1);
  EXPECT_TRUE(target->activeSelf());
}

TEST_F(ActivateOnApproachTest, WakesOnceAndOnlyWhileTheLevelIsOn) {
  watch->waypoint = 1;
  player->waypointN = 1;
  SceneController::levelActive = false;
  frames(5);
  EXPECT_FALSE(target->activeSelf()) << "the menu is up";
  SceneController::levelActive = true;
  frames(1);
  ASSERT_TRUE(target->activeSelf());
  // Putting the target back to sleep tells a single wake from one repeated each frame. The
  // waypoint condition still holds, at 3 against 1, yet ten more frames must leave the target
  // alone.
  target->setActive(false);  // put away again by something else
  player->waypointN = 3;
  player->node().setPosition(kWatchAt);
  frames(10);
  EXPECT_FALSE(target->activeSelf());
  EXPECT_TRUE(watch->activated);
}

TEST_F(ActivateOnApproachTest, WithNoConditionItWaitsForAnExplicitActivate) {
  player->node().setPosition(kWatchAt);
  player->waypointN = 9;
  frames(10);
  EXPECT_FALSE(target->activeSelf());
  watch->Activate();
  EXPECT_TRUE(target->activeSelf());
}

TEST_F(ActivateOnApproachTest, ADroneWokenBeforeItsOwnSetupStillEndsAwake) {
  // Its setup puts it to sleep; a wake that came first must not be lost.
  struct Case {
    const char* what;
    bool placedInactive;
  };
  for (const Case c : {Case{"woken the moment it is made", false}, Case{"placed inactive", true}}) {
    SetUp();
    Node* drone = spawnDrone(Vec3(0, 5, 12));
    ASSERT_TRUE(drone);
    if (c.placedInactive) drone->setActive(false);
    watch->targets = {target, drone};
    // No frame has run since the drone was made, so this wake comes ahead of its setup. The frames
    // after it let the setup run, and started() and PC show that it did run and was not skipped.
    watch->Activate();
    frames(3);
    EXPECT_TRUE(drone->activeSelf()) << c.what;
    EXPECT_TRUE(target->activeSelf()) << c.what;
    auto* controller = drone->getComponent<DroneController>();
    EXPECT_TRUE(controller->started()) << c.what;
    EXPECT_EQ(controller->PC.get(), player) << c.what;
    EXPECT_EQ(drone->parent(), nullptr) << c.what;
  }
}

TEST_F(ActivateOnApproachTest, ADestroyedTargetIsSkipped) {
  Node* other = scene->createNode("Other");
  other->setActive(false);
  // The doomed target is listed first, so the second node wakes only if the walk over the list
  // gets past the dead entry.
  watch->targets = {target, other};
  watch->waypoint = 1;
  scene->destroy(target);
  frames(1);
  player->waypointN = 1;
  frames(2);
  EXPECT_TRUE(other->activeSelf());
}

}  // namespace
}  // namespace arc::test
