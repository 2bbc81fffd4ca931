#pragma once
// A small scene for falling hazards and piece upkeep: an optional shipped enemy, a player that
// only lends its state, a stand-in barrel that counts its explosions, and 1/60 s frames.
#include <gtest/gtest.h>

#include <string>

#include "game/GameModule.h"
#include "game/cutting/Barrel.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "tests/support/GameTest.h"

namespace arc::test {

inline constexpr float kFrame = 1.0f / 60;

// The explosive barrel with its blast left out: counts Explode calls.
class BarrelSpy : public Barrel {
  ARC_COMPONENT(BarrelSpy)
  int explosions = 0;
  void start() override {}
  void update() override {}
  void lateUpdate() override {}
  void Explode() override { ++explosions; }
};

class HazardsFixture : public GameTest {
 protected:
  PlayerController* player = nullptr;

  void SetUp() override {
    startLevel(5);
    SceneController::level = 1;
    player = addIdlePlayer(Vec3(0, 1.5f, -20));  // walking, far away: the enemy only stands
    addFloor(*scene);
  }

  EnemyController* spawnEnemy(Vec3 feet, bool onPlatform = false) {
    Node* root = spawn("prefabs/enemy.json", feet);
    if (!root) return nullptr;
    auto* enemy = root->getComponent<EnemyController>();
    enemy->onPlatform = onPlatform;
    return enemy;
  }
};

}  // namespace arc::test
