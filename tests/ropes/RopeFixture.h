#pragma once
// A small balloon-mode scene: the rope solver host, the shipped balloon assembly and balloon
// projectile (with its Attacher and lifetime), and helpers for the things a projectile can hit.
// Frames run at a fixed 1/60 s with a seeded random source.
#include <gtest/gtest.h>

#include <string>

#include "game/GameModule.h"
#include "game/flow/SceneController.h"
#include "game/ropes/Attacher.h"
#include "game/ropes/CreateRope.h"
#include "game/ropes/destroyMe.h"
#include "platform/core/Assets.h"
#include "platform/core/Clone.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rope/RopeSolver.h"

#include "tests/support/GameTest.h"

namespace arc::test {

inline constexpr float kFrame = 1.0f / 60;

class RopeFixture : public GameTest {
 protected:
  Node* host = nullptr;
  RopeFixedUpdater* updater = nullptr;

  void SetUp() override {
    startLevel(5);
    host = scene->createNode("RopeSolver");
    host->addComponent<RopeSolver>()->positionIterations = 8;
    updater = host->addComponent<RopeFixedUpdater>();
    updater->setEnabled(false);  // the first tied balloon switches it on
  }

  // The shipped projectile at `from`, flying toward `to`; `setup` runs before it wakes.
  template <class F>
  Attacher* launch(Vec3 from, Vec3 to, F setup) {
    Node* shotTemplate = prefab("prefabs/balloon_shot.json");
    Node* assembly = prefab("prefabs/balloon.json");
    if (!shotTemplate || !assembly) return nullptr;
    std::unique_ptr<Node> tree = cloneTree(*shotTemplate);
    tree->setActive(true);
    tree->setPosition(from);
    tree->lookAt(to);
    if (!tree->getComponent<destroyMe>()) tree->addComponent<destroyMe>();
    auto* shot = tree->getComponent<Attacher>();
    if (!shot) shot = tree->addComponent<Attacher>();
    shot->balloon = assembly;
    setup(*shot);
    return scene->adopt(std::move(tree))->getComponent<Attacher>();
  }
  Attacher* launch(Vec3 from, Vec3 to) {
    return launch(from, to, [](Attacher&) {});
  }

  // A box on `layer`; a dynamic body of `mass` unless mass is 0 (static scenery).
  Node* box(const std::string& name, int layer, Vec3 at, Vec3 size, float mass,
            Node* parent = nullptr) {
    Node* n = scene->createNode(name, parent);
    n->setLayer(layer);
    n->setPosition(at);
    n->addComponent<BoxCollider>()->size = size;
    if (mass > 0) n->addComponent<RigidBody>()->setMass(mass);
    return n;
  }

  // The first tied balloon assembly under the host.
  Node* assembly() const { return host->childCount() ? host->child(0) : nullptr; }
  CreateRope* rope() const {
    Node* a = assembly();
    return a ? a->getComponentInChildren<CreateRope>(true) : nullptr;
  }
};

}  // namespace arc::test
