#pragma once
// The stage the autoplayer's parts are tested on: level 5's state, a wide ground, the player's
// character with the main camera where the game scene has it, and shipped enemies placed on it.
#include "platform/core/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "tests/support/GameTest.h"

namespace arc::test {

class CameraStage : public GameTest {
 protected:
  void SetUp() override {
    startLevel(5);
    Node* ground = scene->createNode("Ground");
    ground->setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>()->size = Vec3(200, 1, 200);
    Node* player = scene->createNode("Player");
    player->setPosition(Vec3(0, 1.5f, 0));
    Node* cam = scene->createNode("Main Camera", player);
    cam->tag = "MainCamera";
    cam->setLocalPosition(Vec3(0, 1.7f, -4.4f));
    cam->setLocalEulerAngles(Vec3(16, 0, 0));
    camera = cam->addComponent<Camera>();
    camera->fieldOfView = 62;
  }

  // A shipped enemy standing at `feet`, facing the player.
  Node* enemyAt(Vec3 feet) {
    std::string error;
    Node* prefab = Assets::instance().loadTemplate("prefabs/enemy.json", error);
    EXPECT_NE(prefab, nullptr) << error;
    if (!prefab) return nullptr;
    return scene->instantiate(*prefab, feet, lookRotation(-feet, kUp));
  }

  Camera* camera = nullptr;
};

}  // namespace arc::test
