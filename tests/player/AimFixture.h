#pragma once
// A standing thrower for the aim tests: the player at (0, 1.5, 0) facing +z, its throw origin
// (the preview line) and hand at its centre, a camera at the same place looking +z, a pool holder
// and a small carrier template. Pointer helpers drive the engine's input as a finger would.
#include <memory>

#include "game/cutting/ShurikenController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "tests/player/PathFixture.h"

namespace arc::test {

inline constexpr Vec3 kEye{0, 1.5f, 0};
inline const Vec2 kScreenCentre{540, 960};

class AimFixture : public PathFixture {
 protected:
  std::unique_ptr<Node> carrierTemplate;
  Node* pool = nullptr;
  Node* lineNode = nullptr;
  Node* preview = nullptr;

  void SetUp() override {
    PathFixture::SetUp();
    carrierTemplate = std::make_unique<Node>("Carrier");
    auto blade = std::make_unique<Node>("Shuriken");
    blade->addComponent<ShurikenController>();
    carrierTemplate->addChild(std::move(blade));
    buildThrower();
  }

  // A fresh scene with the thrower (used again by tables that need a clean world per row).
  void buildThrower() {
    scene = &engine.resetScene();
    Node* cameraNode = scene->createNode("Camera");
    cameraNode->tag = "MainCamera";
    cameraNode->setPosition(kEye);
    cameraNode->addComponent<Camera>();

    pool = scene->createNode("ShurikenPool");
    pool->setPosition(Vec3(0, -20, 0));
    Node* p = scene->createNode("Player");
    p->setPosition(kEye);
    player = p->addComponent<PlayerController>();
    lineNode = scene->createNode("Line", p);
    player->line = lineNode->addComponent<LineRenderer>();
    lineNode->setActive(false);
    preview = scene->createNode("PreviewShuriken", lineNode);
    player->previewShuriken = preview;
    player->hand = scene->createNode("Hand", p);
    player->poolHolder = pool;
    player->shuriken = carrierTemplate.get();
  }

  Node* addBody(int layer, Vec3 at, float radius, bool trigger = false) {
    Node* n = scene->createNode("Body");
    n->setLayer(layer);
    n->setPosition(at);
    auto* sphere = n->addComponent<SphereCollider>();
    sphere->radius = radius;
    sphere->setTrigger(trigger);
    return n;
  }
  Node* addWall(int layer, Vec3 centre, Vec3 size) {
    Node* n = scene->createNode("Wall");
    n->setLayer(layer);
    n->setPosition(centre);
    n->addComponent<BoxCollider>()->size = size;
    return n;
  }

  void point(PointerEvent::Type type, Vec2 at) { engine.input.queue({type, 0, at}); }
  // Moves the pointer at once, without a frame (for calling the aim steps directly).
  void movePointerNow(Vec2 at) {
    point(PointerEvent::Type::Move, at);
    engine.input.beginFrame();
  }
  // Press, `holdFrames` frames of holding with the finger moved by `drag` (screen fractions),
  // then release; one frame each for press and release.
  void flick(Vec2 drag, int holdFrames = 3) {
    point(PointerEvent::Type::Press, kScreenCentre);
    frames(1);
    const Vec2 to = kScreenCentre + drag * Vec2(1080, 1920);
    point(PointerEvent::Type::Move, to);
    frames(holdFrames);
    point(PointerEvent::Type::Release, to);
    frames(1);
  }

  int carriersInPool() const { return int(pool->childCount()); }
};

}  // namespace arc::test
