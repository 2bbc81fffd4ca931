#pragma once
// Balloon mode with the shipped prefabs: a floor, a camera, the rope solver host, the live-balloon
// cap and a standing player in balloon mode; shipped projectiles are launched at shipped enemies,
// animals, traps, drones and buildings.
#include <string>

#include "game/player/BalloonController.h"
#include "game/player/BalloonNController.h"
#include "game/ropes/Attacher.h"
#include "game/ropes/destroyMe.h"
#include "platform/core/Assets.h"
#include "platform/core/Clone.h"
#include "platform/render/Camera.h"
#include "platform/rope/RopeSolver.h"
#include "tests/support/GameTest.h"

namespace arc::test {

class BalloonFixture : public GameTest {
 protected:
  PlayerController* player = nullptr;
  Node* camera = nullptr;

  void SetUp() override {
    startLevel(17);
    SceneController::level = 4;
    addFloor(*scene);
    camera = scene->createNode("Main Camera");
    camera->tag = "MainCamera";
    camera->setPosition(Vec3(0, 3, -6));
    camera->lookAt(Vec3(0, 1.5f, 4));
    camera->addComponent<Camera>();
    Node* host = scene->createNode("RopeSolver");
    host->addComponent<RopeSolver>();
    host->addComponent<RopeFixedUpdater>()->setEnabled(false);
    BalloonNController::currentN = 0;
    scene->createNode("Balloons")->addComponent<BalloonNController>();
    player = addIdlePlayer(Vec3(0, 1.5f, -4));
    player->trajectoryControls = false;
    player->balloonControls = true;
    player->stopped = true;
  }

  Node* place(const std::string& path, Vec3 at, Quat rotation = kIdentity) {
    Node* t = prefab(path);
    if (!t) return nullptr;
    Node* n = scene->instantiate(*t, at, rotation);
    n->setActive(true);
    return n;
  }

  // The shipped projectile from in front of the player toward `to`, as a tap launches it.
  void launch(Vec3 to, Vec3 from = Vec3(0, 1.5f, -3.5f)) {
    Node* shot = prefab("prefabs/balloon_shot.json");
    if (!shot) return;
    Node* n = scene->instantiate(*shot, from, kIdentity);
    n->setActive(true);
    n->lookAt(to);
  }

  // Launches one balloon at `target` and waits until it is tied on.
  bool tieOneMore(Vec3 target) {
    const int before = tiedBalloons();
    launch(target);
    return runUntil([&] { return tiedBalloons() > before; }, 90);
  }

  int tiedBalloons() const { return int(scene->findAll<BalloonController>().size()); }
};

}  // namespace arc::test
