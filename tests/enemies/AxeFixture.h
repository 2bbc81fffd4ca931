#pragma once
// A small scene for thrown axes: a player that stands or walks on command, a main camera
// behind it looking down the level (+z), and the axe prefab. Frames run at a fixed 1/60 s with
// a seeded random source.
#include <gtest/gtest.h>

#include "game/GameModule.h"
#include "game/enemies/AxeController.h"
#include "game/enemies/AxeDestroy.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "game/player/SplineFollow.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"

#include "tests/support/GameTest.h"

namespace arc::test {

inline constexpr float kFrame = 1.0f / 60;
inline constexpr float kDegToRad = 0.017453292f;

class AxeFixture : public GameTest {
 protected:
  PlayerController* player = nullptr;
  SplineFollow* follower = nullptr;
  Node* camera = nullptr;

  void SetUp() override {
    startLevel(5);
    player = addIdlePlayer(Vec3(0, 1.5f, 0));  // only Die() and the walking state matter here
    Node* p = &player->node();
    Node* path = scene->createNode("Follower");
    follower = path->addComponent<SplineFollow>();
    follower->setEnabled(false);
    follower->IsRunning = false;
    player->follower = follower;

    camera = scene->createNode("Main Camera", p);
    camera->tag = "MainCamera";
    camera->setLocalPosition(Vec3(0, 1, -3));
    camera->addComponent<Camera>();
  }

  void walk(bool on) { follower->IsRunning = on; }

  // The axe prefab at `pos`, facing along `forward`.
  AxeController* spawnAxe(Vec3 pos, Vec3 forward = kForward, Node* parent = nullptr) {
    Node* axe = spawn("prefabs/axe.json", pos, parent);
    if (!axe) return nullptr;
    axe->setRotation(lookRotation(forward, kUp));
    return axe->getComponent<AxeController>();
  }

  // What the enemy's Release() does once the axe is out of its hand.
  static void release(AxeController& axe) {
    axe.CalculateRotationSpeed();
    axe.Throw();
    axe.thrown = true;
  }

  template <class F>
  int framesUntil(F condition, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return i;
      engine.step(kFrame);
    }
    return condition() ? limit : -1;
  }
};

}  // namespace arc::test
