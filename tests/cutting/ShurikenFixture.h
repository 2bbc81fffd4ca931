#pragma once
// A pool of shuriken carriers cloned from the shipped prefab under a pool holder, a player that
// only carries the control-mode flags, and a throw helper that does what the player's Shoot
// does: take the first carrier, place it at the throw origin facing the aim point, unparent and
// activate it, write the flight values and call Init. Frames run at a fixed 1/60 s.
#include <gtest/gtest.h>

#include <string>

#include "game/GameModule.h"
#include "game/cutting/ShurikenController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"

namespace arc::test {

inline constexpr float kFrame = 1.0f / 60;

enum class Mode { Trajectory, Drawing, Balloon };

struct Throw {
  float xOffset = 0;
  float yOffset = 0;
  float dis = 10;
  float arcLength = 10;
  float maxOffset = 4;
  float angle = 0;
  float currentAngle = 0;
  Vec3 vel{0};
};

class ShurikenFixture : public ::testing::Test {
 protected:
  Engine engine;
  Scene* scene = nullptr;
  Node* poolHolder = nullptr;
  PlayerController* player = nullptr;

  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      registerAllComponents();
      registered = true;
    }
    log::setStderr(false);
    random().seed(7);
    scene = &engine.resetScene();
    engine.time.fixedDeltaTime = kFrame;
    // The player only lends its mode flags here; inactive, so none of its own ticks run.
    Node* playerNode = scene->createNode("Player");
    playerNode->setActive(false);
    player = playerNode->addComponent<PlayerController>();
    poolHolder = scene->createNode("ShurikenPool");
  }

  void setMode(Mode mode) {
    player->trajectoryControls = mode == Mode::Trajectory;
    player->drawingControls = mode == Mode::Drawing;
    player->balloonControls = mode == Mode::Balloon;
  }

  void fillPool(int count) {
    std::string error;
    Node* carrierTemplate = Assets::instance().loadTemplate("prefabs/shuriken.json", error);
    ASSERT_NE(carrierTemplate, nullptr) << error;
    for (int i = 0; i < count; ++i) {
      Node* carrier = scene->instantiate(*carrierTemplate, poolHolder);
      carrier->name = "Carrier" + std::to_string(i);
      carrier->setActive(false);
    }
  }

  // Plays the thrower's part; returns nullptr when the pool is empty.
  ShurikenController* shoot(const Throw& t, Vec3 origin = Vec3(0, 1.5f, 0),
                            Quat facing = kIdentity) {
    Node* carrier = poolHolder->child(0);
    if (!carrier) return nullptr;
    carrier->setPositionAndRotation(origin, facing);
    carrier->setParent(nullptr, true);
    carrier->setActive(true);
    auto* s = carrier->getComponentInChildren<ShurikenController>();
    s->node().setPositionAndRotation(origin, facing);
    s->xOffset = t.xOffset;
    s->yOffset = t.yOffset;
    s->dis = t.dis;
    s->arcLength = t.arcLength;
    s->maxOffset = t.maxOffset;
    s->angle = t.angle;
    s->currentAngle = t.currentAngle;
    s->thrown = true;
    s->pool = poolHolder;
    s->PC = player;
    s->vel = t.vel;
    s->Init();
    return s;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(kFrame);
  }
};

// Where the arc puts the shuriken, in the carrier's frame, at arc fraction a.
inline Vec3 arcPoint(const Throw& t, float a) {
  const float s = std::sin(3.1415927f * a);
  return Vec3(s * t.xOffset, s * t.yOffset, a * t.dis);
}

}  // namespace arc::test
