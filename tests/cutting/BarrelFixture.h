#pragma once
// A small scene for explosive barrels: a player that only lends its state, the barrel prefab and
// plain bodies on chosen layers around it, at fixed 1/60 s frames with a seeded random source.
#include <gtest/gtest.h>

#include <string>

#include "game/GameModule.h"
#include "game/cutting/Barrel.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include "tests/support/GameTest.h"

namespace arc::test {

inline constexpr float kFrame = 1.0f / 60;

class BarrelFixture : public GameTest {
 protected:
  PlayerController* player = nullptr;

  void SetUp() override {
    startLevel(11);
    player = addIdlePlayer(Vec3(0, 1.5f, -30));
  }

  Barrel* spawnBarrel(Vec3 pos, Node* parent = nullptr) {
    Node* n = spawn("prefabs/barrel.json", pos, parent);
    return n ? n->getComponent<Barrel>() : nullptr;
  }

  // A static slab on `layer` whose top face is at `topY`.
  Node* slab(int layer, float topY, Vec3 size = Vec3(20, 1, 20), Vec3 at = Vec3(0)) {
    Node* n = scene->createNode("Slab" + std::to_string(layer));
    n->setLayer(layer);
    n->setPosition(Vec3(at.x, topY - size.y / 2, at.z));
    n->addComponent<BoxCollider>()->size = size;
    return n;
  }

  // A weightless dynamic ball on `layer`, so that only a push moves it.
  RigidBody* ball(int layer, Vec3 pos, Node* parent = nullptr) {
    Node* n = scene->createNode("Ball" + std::to_string(layer), parent);
    n->setLayer(layer);
    n->setPosition(pos);
    n->addComponent<SphereCollider>()->radius = 0.2f;
    auto* body = n->addComponent<RigidBody>();
    body->setUseGravity(false);
    return body;
  }
};

}  // namespace arc::test
