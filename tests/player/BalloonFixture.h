#pragma once
// Balloon mode scenes built in code: a main camera, the player in balloon mode with a small
// projectile template, a HUD gauge of five fills behind a scene controller, and tied balloon
// assemblies whose rope is a stand-in that records what the balloon asks of it.
#include <memory>
#include <string>
#include <vector>

#include "game/player/BalloonController.h"
#include "game/player/BalloonNController.h"
#include "game/ropes/Attacher.h"
#include "game/ropes/CreateRope.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIGroup.h"
#include "tests/player/PathFixture.h"

namespace arc::test {

// The projectile with its flight left out: the launcher hands it its velocity.
class AttacherSpy : public Attacher {
  ARC_COMPONENT(AttacherSpy)
  void awake() override {}
  void start() override {}
  void update() override {}
  void onTriggerEnter(Collider&) override {}
};

// Stands in for the assembly's rope: takes the load and the assembly down as the real one
// does, and records the order of the calls.
class RopeSpy : public CreateRope {
  ARC_COMPONENT(RopeSpy)
  static inline std::vector<std::string> calls;
  void onDestroy() override {}
  void DestroyAttached() override {
    calls.push_back("DestroyAttached");
    if (attachObject) scene()->destroy(attachObject->root());
  }
  void DestroyMe() override {
    calls.push_back("DestroyMe");
    Node* assembly = node().parent();
    if (!assembly) return;
    if (auto* b = assembly->getComponentInChildren<BalloonController>(true)) b->RemoveFromList();
    scene()->destroy(assembly);
  }
};

struct Assembly {
  Node* root = nullptr;
  Node* balloon = nullptr;
  BalloonController* controller = nullptr;
  Node* load = nullptr;  // root of the lifted object
};

class BalloonFixture : public PathFixture {
 protected:
  Node* cameraNode = nullptr;

  void SetUp() override {
    PathFixture::SetUp();
    RopeSpy::calls.clear();
    BalloonNController::currentN = 0;
  }

  Node* addCamera(Vec3 at, Vec3 lookAt = Vec3(0, 0, 1000)) {
    cameraNode = scene->createNode("Main Camera");
    cameraNode->tag = "MainCamera";
    cameraNode->setPosition(at);
    cameraNode->lookAt(lookAt);
    cameraNode->addComponent<Camera>();
    return cameraNode;
  }

  // A tied balloon at `at` holding a small enemy-like load on the ground below it. Kinematic
  // bodies keep the balloon where a test puts it; dynamic ones are lifted by its force.
  Assembly addAssembly(Vec3 at, bool kinematic, float force = 300, bool partOfTrap = false) {
    Assembly a;
    a.root = scene->createNode("BalloonAssembly");
    a.root->setPosition(at);
    a.balloon = scene->createNode("Balloon", a.root);
    a.balloon->tag = "Balloon";
    a.balloon->setLayer(23);
    a.balloon->setLocalScale(Vec3(0.1f));
    a.controller = a.balloon->addComponent<BalloonController>();
    a.controller->force = force;
    a.controller->partOfTrap = partOfTrap;
    auto* body = a.balloon->addComponent<RigidBody>();
    body->setUseGravity(false);
    body->setKinematic(kinematic);
    a.balloon->addComponent<SphereCollider>()->radius = 0.4f;
    a.load = scene->createNode("Load");
    a.load->setPosition(at - Vec3(0, 3, 0));
    Node* part = scene->createNode("Part", a.load);
    part->setLayer(8);
    Node* rope = scene->createNode("Rope", a.root);
    rope->addComponent<RopeSpy>()->attachObject = part;
    return a;
  }

  BalloonNController* addCap(int maxN) {
    auto* cap = scene->createNode("BalloonCap")->addComponent<BalloonNController>();
    cap->maxN = maxN;
    return cap;
  }
};

}  // namespace arc::test
