#pragma once
// A small scene for enemy behaviour: the enemy prefab (or a bare root), a player that stands or
// walks on command, and stand-ins for the axe and balloon behaviours that the enemy drives by
// name. Frames run at a fixed 1/60 s with a seeded random source.
#include <gtest/gtest.h>

#include <string>

#include "game/GameModule.h"
#include "game/enemies/AxeController.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/SceneController.h"
#include "game/player/BalloonController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"

#include "tests/support/GameTest.h"

namespace arc::test {

// Die() removes the enemy's controller at the end of that frame: a controller that is gone died.
inline bool isDead(const Ref<EnemyController>& e) {
  return !e || e->dead;
}

inline constexpr float kFrame = 1.0f / 60;

// The axe with its flight left out: records what the enemy asks of it.
class AxeSpy : public AxeController {
  ARC_COMPONENT(AxeSpy)
  int rotationSpeeds = 0, throws = 0, catches = 0;
  void start() override {}
  void update() override {}
  void CalculateRotationSpeed() override { ++rotationSpeeds; }
  void Throw() override { ++throws; }
  void Caught() override { ++catches; }
};

// A balloon that only holds its lift.
class BalloonSpy : public BalloonController {
  ARC_COMPONENT(BalloonSpy)
  BalloonSpy() { maxForce = 10; }
  void start() override {}
  void update() override {}
  void fixedUpdate() override {}
};

class EnemyFixture : public GameTest {
 protected:
  PlayerController* player = nullptr;

  void SetUp() override {
    startLevel(11);
    SceneController::level = 1;
    player = addIdlePlayer(Vec3(0, 1.5f, 0));  // only its state is read: standing, control mode
    addFloor(*scene);
  }

  // The enemy prefab at `feet`, facing +z; `setup` runs before its first frame, as the level
  // population would.
  template <class F>
  EnemyController* spawn(Vec3 feet, F setup, const char* path = "prefabs/enemy.json") {
    Node* root = GameTest::spawn(path, feet);
    if (!root) return nullptr;
    auto* enemy = root->getComponent<EnemyController>();
    setup(*enemy);
    return enemy;
  }
  EnemyController* spawn(Vec3 feet) {
    return spawn(feet, [](EnemyController&) {});
  }

  // A hand-held axe under the enemy's right hand.
  AxeSpy* giveAxe(EnemyController& enemy) {
    Node* hand = enemy.node().findDeep("Hand.R");
    Node* axe = scene->createNode("Axe", hand);
    auto* controller = axe->addComponent<AxeSpy>();
    enemy.axe = axe;
    enemy.hasAxe = true;
    return controller;
  }

  void stand(bool on) { player->stopped = on; }
};

}  // namespace arc::test
