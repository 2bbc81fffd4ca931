#pragma once
// The common start of a game-level test: every component type registered, a fresh scene with a
// fixed physics step, a seeded random source, a quiet log and a level in progress. Fixtures add
// what their behaviour needs (a player, a rope host, prefabs).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/GameModule.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"

namespace arc::test {

// Flat level ground (layer 0) whose top is at height `top`: shipped enemies stand and walk on
// the ground under gravity, so a scene that holds one needs a floor.
inline Node* addFloor(Scene& scene, float top = 0) {
  Node* ground = scene.createNode("Floor");
  ground->setPosition(Vec3(0, top - 0.5f, 0));
  ground->addComponent<BoxCollider>()->size = Vec3(200, 1, 200);
  return ground;
}

class GameTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60;
  Engine engine;
  Scene* scene = nullptr;

  static void SetUpTestSuite() { registerAllComponents(); }
  void TearDown() override { SceneController::levelActive = false; }

  void startLevel(uint64_t seed) {
    log::setStderr(false);
    random().seed(seed);
    scene = &engine.resetScene();
    engine.time.fixedDeltaTime = kStep;
    engine.time.timeScale = 1;
    SceneController::levelActive = true;
    SceneController::kills = 0;
  }

  // A player that does not tick: it lends its standing state, Die and KilledEnemy.
  PlayerController* addIdlePlayer(const Vec3& at) {
    Node* p = scene->createNode("Player");
    p->setPosition(at);
    auto* player = p->addComponent<PlayerController>();
    player->setEnabled(false);
    return player;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(kStep);
  }
  // A shipped prefab's template; fails the test when it does not load.
  Node* prefab(const std::string& path) {
    std::string error;
    Node* t = Assets::instance().loadTemplate(path, error);
    EXPECT_TRUE(t) << error;
    return t;
  }
  // A copy of a shipped prefab at `pos`, under `parent` or at the root; nullptr (and a failed
  // test) when the prefab does not load.
  Node* spawn(const std::string& path, Vec3 pos, Node* parent = nullptr) {
    Node* tmpl = prefab(path);
    if (!tmpl) return nullptr;
    Node* n = scene->instantiate(*tmpl, parent);
    n->setPosition(pos);
    return n;
  }
  // Steps until `condition` holds, at most `limit` frames; whether it came to hold.
  template <class F>
  bool runUntil(F condition, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      engine.step(kStep);
    }
    return condition();
  }
};

}  // namespace arc::test
