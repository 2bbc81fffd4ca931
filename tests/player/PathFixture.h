#pragma once
// A small walking scene built in code: ground, a path, the player with its follower and range
// trigger, and helpers to place enemies, axes and barrels. Frames run at a fixed 1/60 s.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/enemies/AxeController.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "game/player/SplineFollow.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/spline/BezierSpline.h"

namespace arc::test {

inline constexpr float kFrame = 1.0f / 60;

// An axe that stays where the test puts it.
class AxeSpy : public AxeController {
  ARC_COMPONENT(AxeSpy)
  void start() override {}
  void update() override {}
};

// Straight curves through the anchors (handles at the thirds), so speed along each is even.
inline std::vector<Vec3> straightPath(const std::vector<Vec3>& anchors) {
  std::vector<Vec3> points{anchors[0]};
  for (size_t i = 0; i + 1 < anchors.size(); ++i) {
    const Vec3 a = anchors[i], b = anchors[i + 1];
    points.push_back(a + (b - a) / 3.0f);
    points.push_back(a + (b - a) * (2.0f / 3.0f));
    points.push_back(b);
  }
  return points;
}

class PathFixture : public ::testing::Test {
 protected:
  Engine engine;
  Scene* scene = nullptr;
  BezierSpline* spline = nullptr;
  SplineFollow* follower = nullptr;
  PlayerController* player = nullptr;
  std::vector<int> waypointFrames;  // frame of each waypoint event

  void SetUp() override {
    log::setStderr(false);
    random().seed(7);
    scene = &engine.resetScene();
    engine.time.fixedDeltaTime = kFrame;
    SceneController::levelActive = true;
    SceneController::level = 1;
    SceneController::kills = 0;
    SceneController::progress = 0;
  }
  void TearDown() override { SceneController::levelActive = false; }

  // A shipped level template and the player's prefab, placed as the game scene places them.
  void loadShippedLevel(int number) {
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

  Node* addGround(Vec3 centre = Vec3(0, -0.5f, 20), Vec3 size = Vec3(60, 1, 80)) {
    Node* ground = scene->createNode("Ground");
    ground->setPosition(centre);
    ground->addComponent<BoxCollider>()->size = size;
    return ground;
  }

  BezierSpline* addPath(const std::vector<Vec3>& anchors, std::vector<float> twists = {}) {
    Node* n = scene->createNode("Path");
    spline = n->addComponent<BezierSpline>();
    spline->points = straightPath(anchors);
    if (!twists.empty()) {
      // one twist per anchor, held through the handles around it
      for (size_t i = 0; i < anchors.size(); ++i) {
        spline->twists.push_back(twists[i]);
        if (i + 1 < anchors.size()) {
          spline->twists.push_back(twists[i]);
          spline->twists.push_back(twists[i + 1]);
        }
      }
    }
    return spline;
  }

  // A follower alone on its node, with its waypoint event counted.
  SplineFollow* addFollower(float horizontalSpeed = 5) {
    Node* n = scene->createNode("Follower");
    follower = n->addComponent<SplineFollow>();
    follower->HorizontalSpeed = horizontalSpeed;
    follower->IsRunning = false;
    follower->Spline = spline;
    follower->ReachedWaypointEvent.addListener(
        [this] { waypointFrames.push_back(engine.time.frameCount); });
    return follower;
  }

  // The player at the path's start with a range trigger of `range` metres, bound to a follower.
  PlayerController* addPlayer(float range = 6) {
    addFollower();
    Node* n = scene->createNode("Player");
    n->setLayer(3);  // the player's range layer, as in prefabs/player.json
    n->setPosition(spline ? spline->point(0) : Vec3(0, 1.5f, 0));
    player = n->addComponent<PlayerController>();
    n->addComponent<RigidBody>()->setKinematic(true);  // moved by its node; meets triggers
    auto* trigger = n->addComponent<SphereCollider>();
    trigger->radius = range;
    trigger->setTrigger(true);
    player->follower = follower;
    follower->ReachedWaypointEvent.bind(player, "ReachWaypoint");
    return player;
  }

  // An enemy standing at `feet`, with its detection volume 1.1 m up.
  Node* addEnemy(Vec3 feet, bool animal = false, float minDis = 2) {
    Node* root = scene->createNode("Enemy");
    root->tag = "Enemy";
    root->setPosition(feet);
    auto* enemy = root->addComponent<EnemyController>();
    enemy->animal = animal;
    enemy->minDis = minDis;
    Node* detection = scene->createNode("Detection", root);
    detection->setLayer(11);
    detection->setLocalPosition(Vec3(0, 1.1f, 0));
    auto* volume = detection->addComponent<SphereCollider>();
    volume->radius = 1;
    volume->setTrigger(true);
    enemy->detectionCol = detection;
    return root;
  }

  Node* addAxe(Vec3 at) {
    Node* holder = scene->createNode("Axe");
    holder->addComponent<AxeSpy>();
    Node* body = scene->createNode("axeBody", holder);
    body->setLayer(27);
    body->setPosition(at);
    body->addComponent<SphereCollider>()->radius = 0.3f;
    return body;
  }

  Node* addBarrel(Vec3 at) {
    Node* barrel = scene->createNode("Barrel");
    barrel->setLayer(14);
    barrel->setPosition(at);
    barrel->addComponent<BoxCollider>();
    return barrel;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(kFrame);
  }
  // Runs frames until the condition holds; false if it never does within `limit` frames.
  template <class F>
  bool runUntil(F condition, int limit = 6000) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      engine.step(kFrame);
    }
    return condition();
  }
};

}  // namespace arc::test
