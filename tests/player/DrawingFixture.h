#pragma once
// A standing thrower in drawing mode: the aim fixture's player, camera and pool, plus the stroke
// trail and its local-space helper. Stroke helpers press, move and release the pointer one frame
// each, at pixels or at the screen point of a world position.
#include <string>
#include <vector>

#include "game/cutting/TrailRenderer_Local.h"
#include "tests/player/AimFixture.h"

namespace arc::test {

class DrawingFixture : public AimFixture {
 protected:
  Node* trailNode = nullptr;
  Node* helperNode = nullptr;

  void SetUp() override {
    AimFixture::SetUp();
    buildDrawer();
  }

  // A fresh scene with the thrower switched to drawing mode.
  void buildDrawer() {
    buildThrower();
    engine.input.reset();  // no finger left down from an earlier row
    player->trajectoryControls = false;
    player->drawingControls = true;
    trailNode = scene->createNode("Trail", &player->node());
    trailNode->setPosition(Vec3(0, 1.5f, 4));
    trailNode->setActive(false);
    helperNode = scene->createNode("TrailHelper", &player->node());
    helperNode->addComponent<LineRenderer>();
    helperNode->addComponent<TrailRenderer_Local>()->objToFollow = trailNode;
    player->trail = trailNode;
    player->trailHelper = helperNode;
  }

  static Vec2 pixelOf(const Vec3& world) {
    const Vec3 p = Camera::main()->worldToScreenPoint(world);
    return Vec2(p.x, p.y);
  }
  static Vec2 pixelAtFraction(Vec2 f) { return f * Vec2(1080, 1920); }

  void pressAt(Vec2 px) {
    point(PointerEvent::Type::Press, px);
    frames(1);
  }
  void moveTo(Vec2 px) {
    point(PointerEvent::Type::Move, px);
    frames(1);
  }
  void releaseAt(Vec2 px) {
    point(PointerEvent::Type::Release, px);
    frames(1);
  }
  // Press at the first pixel, one frame at each of the others, finger still down.
  void drawThrough(const std::vector<Vec2>& pixels) {
    pressAt(pixels.front());
    for (size_t i = 1; i < pixels.size(); ++i)
      moveTo(pixels[i]);
  }

  // A body part of an enemy whose root stands at `feet`; the root is tagged "Enemy" when alive.
  Node* addEnemyRoot(Vec3 feet, bool alive = true) {
    Node* root = scene->createNode("EnemyRoot");
    root->setPosition(feet);
    if (alive) root->tag = "Enemy";
    return root;
  }
  Node* addPart(Node* root, Vec3 at, float radius) {
    Node* part = addBody(8, at, radius);
    part->setParent(root);
    return part;
  }

  size_t markerCount() const { return player->drawingModeTargets.size(); }
  Node* marker(size_t i) const { return player->drawingModeTargets[i].get(); }
};

}  // namespace arc::test
